// No text box of an editor takes more characters than the column it is saved in holds.

#include "apps/common/NovoBanco.h"
#include "core/DM.h"
#include "platform/db/Query.h"
#include "platform/ui/EditorDocumento.h"
#include "platform/ui/LimiteTexto.h"
#include "sales/trocas/TrocaForm.h"
#include "service_orders/producao/CadProducaoForm.h"
#include "service_orders/producao/producao.h"
#include "service_orders/recargas/CadRecargaForm.h"
#include "tests/apps/editores.h"
#include "tests/support/DbFixture.h"
#include "tests/support/UiScript.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>
#include <memory>

namespace {

// The character length of every text column, straight from the engine's catalogue.
QHash<QString, int> comprimentos(db::Database& base)
{
    QHash<QString, int> r;
    db::Query q(base, QStringLiteral("select trim(rf.rdb$relation_name) || '.' || trim(rf.rdb$field_name), f.rdb$character_length"
                                     " from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source"
                                     " where f.rdb$field_type in (14, 37)"));
    for (q.open(); !q.eof(); q.next())
        r.insert(q.value(0).toString(), q.value(1).toInt());
    return r;
}

bool caixa_de_texto(const QWidget* w)
{
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w))
        return true;
    auto* c = qobject_cast<const QComboBox*>(w);
    return c && c->isEditable();
}

} // namespace

class TextosTelasTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        cria_demonstracao(DM->Database);
        DM->abre_empresa(1);
    }
};

TEST_F(TextosTelasTest, EveryTextBoxOfTheEditorsTakesAtMostItsColumn)
{
    UiScript caixas;
    const QHash<QString, int> colunas = comprimentos(DM->Database);
    const QDate hoje = QDate::currentDate();
    auto editores = editores_documentos();
    editores.emplace_back("troca", [] { return new TTrocaForm; });
    editores.emplace_back("produção", [=] { return new TCadProducaoForm(producao::nova_ordem(hoje, QStringLiteral("K"))); });
    editores.emplace_back("recarga", [] { return new TCadRecargaForm(QVariant()); });
    for (auto& e : editores_registros())
        editores.push_back(std::move(e));
    QStringList falhas;
    int conferidas = 0;
    for (const auto& [titulo, fabrica] : editores) {
        std::unique_ptr<QWidget> w(fabrica());
        // a register of rows edits a new one after "Cadastrar"
        if (auto* b = w->findChild<QPushButton*>(QStringLiteral("bt_cadastrar")); b && b->isEnabled())
            b->click();
        for (QWidget* c : w->findChildren<QWidget*>()) {
            const QString coluna = c->property("coluna").toString();
            if (coluna.isEmpty() || !caixa_de_texto(c))
                continue;
            const QString nome = QString::fromUtf8(titulo) + QStringLiteral(": ") + c->objectName();
            const QString tabela = c->property("tabela").toString();
            if (tabela.isEmpty()) {
                falhas << nome + QStringLiteral(" edits ") + coluna + QStringLiteral(" of no table");
                continue;
            }
            const int largura = colunas.value(tabela + u'.' + coluna);
            if (largura == 0)
                continue; // no text column: a number, a date, a text BLOB
            ++conferidas;
            const int maximo = ui::maximo(c);
            if (maximo <= 0 || maximo > largura)
                falhas << QStringLiteral("%1 (%2.%3) takes %4, the column %5").arg(nome, tabela, coluna).arg(maximo).arg(largura);
        }
        if (auto* e = qobject_cast<ui::EditorDocumento*>(w.get()))
            e->setEstado(ui::EditorDocumento::Estado::Navegando);
    }
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
    EXPECT_GT(conferidas, 100) << "the editors' text boxes were found";
}

// A notes box of a header cuts what is pasted at its column's length.
TEST_F(TextosTelasTest, TheSalesOrdersInvoiceRemarksTakeTwoThousandCharacters)
{
    UiScript caixas;
    TVendasForm f;
    if (auto* b = f.findChild<QPushButton*>(QStringLiteral("bt_novo")); b && b->isEnabled())
        b->click();
    auto* nf = f.findChild<QPlainTextEdit*>(QStringLiteral("NF_OBS"));
    ASSERT_TRUE(nf);
    nf->setPlainText(QString(4000, u'x'));
    EXPECT_EQ(nf->toPlainText().size(), 2000);
    f.setEstado(ui::EditorDocumento::Estado::Navegando);
}
