// A code typed into a document's code box is taken once: Enter then Tab leaves the document as one
// Enter leaves it, and a code left by Tab alone is taken at most once, however often the box is
// left again. On the demonstration database, every document editor as "Novo" leaves it.

#include "apps/common/NovoBanco.h"
#include "core/DM.h"
#include "tests/apps/editores.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/UiScript.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <memory>

namespace {

class CodigoUmaVezTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        cria_demonstracao(DM->Database);
        DM->abre_empresa(1);
    }
};

// What the document holds as its screen shows it: every row of every grid, cells joined by "|".
QStringList grades(const QWidget& w)
{
    QStringList r;
    for (const QAbstractItemView* v : w.findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* m = v->model();
        if (!m || v->objectName().isEmpty() || qobject_cast<const QComboBox*>(v->parentWidget()))
            continue;
        for (int i = 0; i < m->rowCount(); ++i) {
            QStringList c;
            for (int j = 0; j < m->columnCount(); ++j)
                c << m->index(i, j).data().toString().trimmed();
            r << v->objectName() + u':' + c.join(u'|');
        }
    }
    return r;
}

// ... one row a line.
std::string linhas(const QWidget& w) { return grades(w).join(u'\n').toStdString(); }

// The rows holding `texto`.
QStringList com(const QStringList& linhas, const QString& texto) { return linhas.filter(texto); }

struct Caso
{
    const char* editor;
    const char* caixa;
    const char* codigo;
    // the row one Enter adds (its cells as the grid shows them, in part); none: the box only fills
    // the entry row, and adds nothing until its button
    const char* linha;
    int modo = -1; // the service order's reading mode: 0 bar code, 1 reference
};

std::unique_ptr<QWidget> abreEditor(const char* nome)
{
    for (const auto& [n, fabrica] : editores_documentos())
        if (QString::fromUtf8(n) == QString::fromUtf8(nome))
            return std::unique_ptr<QWidget>(fabrica());
    ADD_FAILURE() << "no editor " << nome;
    return nullptr;
}

QLineEdit* prepara(QWidget& w, const Caso& c)
{
    if (c.modo >= 0)
        if (auto* m = w.findChild<QComboBox*>(QStringLiteral("cb_modocodigo")))
            m->setCurrentIndex(c.modo);
    auto* caixa = achar<QLineEdit>(w, c.caixa);
    if (!caixa)
        return nullptr;
    frente(w, caixa);
    caixa->setFocus(Qt::TabFocusReason);
    caixa->selectAll();
    QTest::keyClicks(caixa, QString::fromUtf8(c.codigo));
    return caixa;
}

const Caso kCasos[] = {
    {"pedido de venda", "prod_codigo", "2", nullptr},
    {"pedido de venda", "ed_codbarras", "2*7890000000028", "MOUSE ÓPTICO USB|2|25,00|0,00|0,00|50,00"},
    {"pedido de venda", "serv_codigo", "1", nullptr},
    {"pré-venda", "prod_codigo", "2", nullptr},
    {"pré-venda", "ed_codbarras", "2*7890000000028", "MOUSE ÓPTICO USB|2|25,00"},
    {"orçamento", "prod_codigo", "2", nullptr},
    {"orçamento", "ed_codbarras", "2*7890000000028", "MOUSE ÓPTICO USB|2,000|25,00|0,00|0,00|50,00"},
    {"consignação", "prod_codigo", "2", nullptr},
    {"consignação", "sEdit3", "2*7890000000028", "MOUSE ÓPTICO USB"},
    {"compra", "entrada_codigo", "2", nullptr},
    {"ordem de serviço", "sEdit3", "2*MS-100", "MOUSE ÓPTICO USB|25,00|2,000|50,00", 1},
    {"ordem de serviço", "sEdit3", "2*7890000000028", "MOUSE ÓPTICO USB|25,00|2,000|50,00", 0},
    {"cotação", "entrada_codigo", "2", nullptr},
    {"cotação", "ed_barras", "2*7890000000028", "MOUSE ÓPTICO USB"},
    {"movimento de estoque", "ed_codigo", "2", nullptr},
    {"movimento de estoque", "ed_barras", "2*7890000000028", "MOUSE ÓPTICO USB"},
};

// Each case on its editor just made and shown: the code typed into its box, not yet confirmed;
// `confere` takes it from there with what the document held before.
void cadaCaso(const std::function<void(const Caso&, QWidget&, QLineEdit&, const std::string&)>& confere)
{
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(std::string(c.editor) + " / " + c.caixa);
        std::unique_ptr<QWidget> w = abreEditor(c.editor);
        ASSERT_TRUE(w);
        ASSERT_TRUE(abre(*w));
        const std::string antes = linhas(*w);
        QLineEdit* caixa = prepara(*w, c);
        ASSERT_TRUE(caixa);
        confere(c, *w, *caixa, antes);
    }
}

} // namespace

TEST_F(CodigoUmaVezTest, EnterThenTabHoldsWhatOneEnterGives)
{
    UiScript caixas;
    cadaCaso([&](const Caso& c, QWidget& w, QLineEdit& caixa, const std::string& antes) {
        QTest::keyClick(&caixa, Qt::Key_Return);
        const std::string umEnter = linhas(w);
        if (c.linha) {
            const QStringList mouse = com(grades(w), QStringLiteral("MOUSE"));
            ASSERT_EQ(mouse.size(), 1) << umEnter << caixas.texts().join(u'|').toStdString();
            EXPECT_TRUE(mouse[0].contains(QString::fromUtf8(c.linha))) << mouse[0].toStdString();
        } else {
            EXPECT_EQ(umEnter, antes) << "the entry row only is filled";
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(linhas(w), umEnter) << "Tab takes the code again";
        EXPECT_EQ(caixas.texts(), QStringList{});
        caixas.clear();
    });
}

TEST_F(CodigoUmaVezTest, ACodeLeftByTabAloneIsTakenAtMostOnce)
{
    UiScript caixas;
    cadaCaso([&](const Caso& c, QWidget& w, QLineEdit& caixa, const std::string& antes) {
        QTest::keyClick(&caixa, Qt::Key_Tab);
        const std::string saiu = linhas(w);
        EXPECT_LE(com(grades(w), QStringLiteral("MOUSE")).size(), 1);
        if (!c.linha)
            EXPECT_EQ(saiu, antes);
        // back to the box and out of it again, both ways
        for (Qt::Key k : {Qt::Key_Tab, Qt::Key_Backtab}) {
            caixa.setFocus(Qt::BacktabFocusReason);
            QTest::keyClick(&caixa, k);
            EXPECT_EQ(linhas(w), saiu) << k;
        }
        caixas.clear();
    });
}
