/*
 * Lets the user choose which sheet column feeds each field, one spin box per field of the four
 * tables. The constructor reads the map row, keeps it in lido_ and fills the boxes from it. grupo
 * files each box in colunas_ under the field's map name, and gravar collects the numbers from
 * there without knowing the layout. The same record goes back to grava_mapa, which compares the
 * boxes with it.
 */
#include "fiscal/importacao/TabelasImpConfigForm.h"

#include "core/DM.h"
#include "fiscal/importacao/importacao_tabelas.h"
#include "platform/db/Error.h"
#include "platform/ui/Messages.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace importacao;

namespace {
// The group's fields in two columns of "caption | column number".
QGroupBox* grupo(QWidget* pai, const QString& titulo, Alvo alvo, const importacao::Mapa& mapa, QHash<QString, QSpinBox*>& caixas)
{
    auto* g = new QGroupBox(titulo, pai);
    auto* grade = new QGridLayout(g);
    grade->setVerticalSpacing(2);
    const auto& cs = campos(alvo);
    // Rounded up so the left side takes the odd field: 17 receivable fields split into 9 and 8.
    const int metade = int(cs.size() + 1) / 2;
    for (int lado = 0; lado < 2; ++lado) {
        grade->addWidget(new QLabel(u"<b>Informação</b>"_s, g), 0, lado * 3);
        auto* n = new QLabel(u"<b>Nº Coluna</b>"_s, g);
        n->setAlignment(Qt::AlignCenter);
        grade->addWidget(n, 0, lado * 3 + 1);
    }
    for (int i = 0; i < int(cs.size()); ++i) {
        const QString coluna = QString::fromLatin1(cs[size_t(i)].coluna);
        auto* caixa = new QSpinBox(g);
        caixa->setObjectName(coluna);
        // 0 means the field is not imported; 16384 is the last column an xlsx sheet can have.
        caixa->setRange(0, 16384);
        caixa->setAlignment(Qt::AlignCenter);
        // A name missing from the map gives 0, so a map that could not be read shows all boxes at
        // zero.
        caixa->setValue(mapa.value(coluna));
        caixa->setMaximumWidth(80);
        // Works across the four groups because each table's names have their own prefix; a
        // repeated name would replace the earlier box here and its number would not be saved.
        caixas.insert(coluna, caixa);
        // With 9 per side, field 8 lands on the left in row 9 and field 9 on the right in row 1.
        // Row 0 holds the headings, and each side starts three grid columns after the other to
        // leave a gap.
        const int lado = i / metade, linha = 1 + i % metade;
        grade->addWidget(new QLabel(QString::fromUtf8(cs[size_t(i)].rotulo), g), linha, lado * 3);
        grade->addWidget(caixa, linha, lado * 3 + 1);
    }
    grade->setColumnMinimumWidth(2, 16);
    grade->setColumnStretch(5, 1);
    return g;
}
} // namespace

TTabelasImpConfigForm::TTabelasImpConfigForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"TabelasImpConfigForm"_s);
    setWindowTitle(u"Importação de Tabelas - Configurações"_s);
    Mapa mapa;
    // When this fails lido_ stays empty; the window still opens, but gravar will not write.
    try {
        // kept to "Gravar", which writes only the boxes changed from it
        lido_.emplace(abre_mapa(DM->Database));
        mapa = mapa_de(*lido_);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    auto* abas = new QTabWidget(this);
    abas->setObjectName(u"sPageControl1"_s);

    auto* pag1 = new QWidget(abas);
    auto* receber = grupo(pag1, u"Contas a Receber / Recebidas"_s, Alvo::ContasReceber, mapa, colunas_);
    auto* notas = new QLabel(u"<b>Status</b>: a Receber / Recebida&nbsp;&nbsp;&nbsp;&nbsp;<b>Datas</b>: Padrão: dd/mm/aaaa"_s, receber);
    // Row 100 is beyond any field row, so the note stays below the fields. The cast holds because
    // grupo gives its box a QGridLayout.
    static_cast<QGridLayout*>(receber->layout())->addWidget(notas, 100, 0, 1, 6);
    auto* l1 = new QVBoxLayout(pag1);
    l1->addWidget(receber);
    l1->addWidget(grupo(pag1, u"Clientes"_s, Alvo::Clientes, mapa, colunas_));
    l1->addStretch();
    abas->addTab(pag1, u"Contas a Receber / Clientes"_s);

    auto* pag2 = new QWidget(abas);
    auto* l2 = new QVBoxLayout(pag2);
    l2->addWidget(grupo(pag2, u"Fornecedores"_s, Alvo::Fornecedores, mapa, colunas_));
    l2->addWidget(grupo(pag2, u"Produtos"_s, Alvo::Produtos, mapa, colunas_));
    l2->addStretch();
    abas->addTab(pag2, u"Fornecedores / Produtos"_s);

    auto* gravar = new QPushButton(u"Gravar"_s, this);
    gravar->setObjectName(u"sBitBtn1"_s);
    auto* cancelar = new QPushButton(u"Cancelar"_s, this);
    cancelar->setObjectName(u"sBitBtn2"_s);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(gravar);
    botoes->addWidget(cancelar);
    auto* v = new QVBoxLayout(this);
    v->addWidget(abas, 1);
    v->addLayout(botoes);
    connect(gravar, &QPushButton::clicked, this, &TTabelasImpConfigForm::gravar);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TTabelasImpConfigForm::gravar()
{
    Mapa mapa;
    for (auto i = colunas_.begin(); i != colunas_.end(); ++i)
        mapa.insert(i.key(), i.value()->value());
    // Without the row that was read the boxes show zeros, and saving them would wipe the stored
    // configuration.
    if (!lido_)
        return;
    try {
        // On failure the window stays open with its numbers, and lido_ is kept for another try.
        grava_mapa(DM->Database, *lido_, mapa);
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    accept();
}
