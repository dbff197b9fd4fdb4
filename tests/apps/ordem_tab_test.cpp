// Tab through every record editor follows its layout: the focus chain of each page, ready for a new
// record, reaches the enabled fields in the order the layout shows them, skipping none.

#include "apps/common/NovoBanco.h"
#include "core/DM.h"
#include "core/NivelAcessoForm.h"
#include "core/UsuariosForm.h"
#include "finance/caixa/CadIContaForm.h"
#include "finance/cadconta/CadContaForm.h"
#include "finance/contas/CadContasForm.h"
#include "finance/especies/GrupoEspecieForm.h"
#include "finance/planocontas/PlanoContaForm.h"
#include "registries/cfop/CadCFOPForm.h"
#include "registries/clientes/CadCliForm.h"
#include "registries/fornecedores/CadForneForm.h"
#include "registries/funcionarios/CadFuncForm.h"
#include "registries/grupos/GruposForm.h"
#include "registries/patrimonio/CadPatrimonioForm.h"
#include "registries/produtos/CadProdForm.h"
#include "registries/servicos/CadServForm.h"
#include "registries/servicos/GruposServForm.h"
#include "registries/transportadoras/CadTransportadoraForm.h"
#include "registries/unidades/UnidadesForm.h"
#include "finance/condpagto/CondPagtoForm.h"
#include "service_orders/situacoes/CadSituacaoForm.h"
#include "stock/lotes/CadLoteForm.h"
#include "quotes/consignacao/CadConsignacaoForm.h"
#include "quotes/consignacao/consignacao.h"
#include "quotes/orcamentos/CadOrcamentoForm.h"
#include "sales/pedidos/VendasForm.h"
#include "sales/prevendas/PreVendaForm.h"
#include "service_orders/editor/CadOSForm.h"
#include "stock/compras/ComprasForm.h"
#include "stock/compras/compras.h"
#include "stock/cotacao/CotacaoForm.h"
#include "stock/cotacao/cotacoes.h"
#include "stock/movestoque/CadMovEstoqueForm.h"
#include "stock/movimentos/movimentos.h"
#include "tests/support/Controles.h"
#include "tests/support/DbFixture.h"
#include "tests/support/UiScript.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>

namespace {

// A document's editor is walked over its grids and buttons as well: its day is typed through them.
bool gDocumento = false;

bool campo(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
           || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QCheckBox*>(w)
           || (gDocumento && (qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QAbstractButton*>(w)));
}

// Of a group of options Tab reaches the one chosen; the arrows move between them.
bool opcao_de_fora(const QWidget* w)
{
    auto* r = qobject_cast<const QRadioButton*>(w);
    return r && r->autoExclusive() && !r->isChecked();
}

// The field a widget of the chain belongs to: the outermost field holding it (a combo's own line
// box is the combo), or none.
QWidget* campo_de(QWidget* w, const QWidget* janela)
{
    QWidget* achado = nullptr;
    for (QWidget* p = w; p && p != janela; p = p->parentWidget())
        if (campo(p))
            achado = p;
    return achado;
}

bool ativo(const QWidget* w, const QWidget* janela)
{
    return w->isVisibleTo(janela) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
}

void visita(QWidget* w, std::vector<QWidget*>& r);

// A layout's items as it places them: a grid by row then column, a form by row then role.
void percorre(QLayout* l, std::vector<QWidget*>& r)
{
    std::vector<std::tuple<int, int, int>> itens; // row, column, index
    for (int i = 0; i < l->count(); ++i) {
        int linha = i, coluna = 0, a = 0, b = 0;
        if (auto* g = qobject_cast<QGridLayout*>(l)) {
            g->getItemPosition(i, &linha, &coluna, &a, &b);
        } else if (auto* f = qobject_cast<QFormLayout*>(l)) {
            QFormLayout::ItemRole papel;
            f->getItemPosition(i, &linha, &papel);
            coluna = int(papel);
        }
        itens.emplace_back(linha, coluna, i);
    }
    std::stable_sort(itens.begin(), itens.end());
    for (const auto& [linha, coluna, i] : itens) {
        QLayoutItem* it = l->itemAt(i);
        if (it->widget())
            visita(it->widget(), r);
        else if (it->layout())
            percorre(it->layout(), r);
    }
}

void visita(QWidget* w, std::vector<QWidget*>& r)
{
    if (!w || w->isHidden())
        return;
    if (campo(w)) {
        r.push_back(w);
        return;
    }
    if (auto* t = qobject_cast<QTabWidget*>(w))
        return visita(t->currentWidget(), r);
    if (auto* s = qobject_cast<QStackedWidget*>(w))
        return visita(s->currentWidget(), r);
    if (auto* a = qobject_cast<QScrollArea*>(w))
        return visita(a->widget(), r);
    if (w->layout())
        percorre(w->layout(), r);
}

QString nome(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// The first field Tab skips on the page shown, as "after A, Tab goes to B and skips C"; empty
// when the chain follows the layout.
QString pulado(QWidget* janela)
{
    std::vector<QWidget*> layout;
    visita(janela, layout);
    std::erase_if(layout, [&](QWidget* w) { return !ativo(w, janela) || opcao_de_fora(w); });
    if (layout.size() < 2)
        return {};
    std::vector<QWidget*> cadeia{layout.front()};
    QWidget* w = layout.front();
    if (gDocumento) {
        // the keys themselves: Tab, and Ctrl+Tab out of a grid
        janela->activateWindow();
        w->setFocus(Qt::TabFocusReason);
    }
    for (int n = 0; n < 20000; ++n) {
        if (gDocumento) {
            if (!QApplication::focusWidget())
                break;
            const bool grade = qobject_cast<QAbstractItemView*>(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, grade ? Qt::ControlModifier : Qt::NoModifier);
            w = QApplication::focusWidget();
            if (!w || n > 400)
                break;
        } else {
            w = w->nextInFocusChain();
        }
        if (w == layout.front())
            break;
        QWidget* c = campo_de(w, janela);
        if (c && std::find(layout.begin(), layout.end(), c) != layout.end() && std::find(cadeia.begin(), cadeia.end(), c) == cadeia.end())
            cadeia.push_back(c);
    }
    for (size_t i = 1; i < layout.size(); ++i)
        if (i >= cadeia.size() || cadeia[i] != layout[i])
            return QStringLiteral("após %1, o Tab vai para %2 e pula %3")
                .arg(nome(cadeia[i - 1]), i < cadeia.size() ? nome(cadeia[i]) : QStringLiteral("o início"), nome(layout[i]));
    return {};
}

// Every page of every tab widget in turn, the first skip of each.
QStringList pulados(QWidget* janela)
{
    QStringList r;
    const QString s = pulado(janela);
    if (!s.isEmpty())
        r << s;
    for (QTabWidget* t : janela->findChildren<QTabWidget*>()) {
        const int atual = t->currentIndex();
        for (int i = 0; i < t->count(); ++i) {
            if (!t->isTabEnabled(i) || !t->isTabVisible(i))
                continue;
            t->setCurrentIndex(i);
            QApplication::processEvents();
            const QString p = pulado(janela);
            if (!p.isEmpty() && !r.contains(p))
                r << QStringLiteral("[%1] ").arg(t->tabText(i)) + p;
        }
        t->setCurrentIndex(atual);
    }
    return r;
}

using Fabrica = std::function<QWidget*()>;

} // namespace

class OrdemTabTest : public DmTest
{
};

TEST_F(OrdemTabTest, EveryEditorsTabFollowsItsLayout)
{
    UiScript caixas;
    const std::vector<std::pair<const char*, Fabrica>> editores = {
        {"clientes", [] { return new TCadCliForm(0); }},
        {"fornecedores", [] { return new TCadForneForm(0); }},
        {"funcionarios", [] { return new TCadFuncForm(0); }},
        {"produtos", [] { return new TCadProdForm(0); }},
        {"servicos", [] { return new TCadServForm(0); }},
        {"patrimonio", [] { return new TCadPatrimonioForm(0); }},
        {"lotes", [] { return new TCadLoteForm(); }},
        {"contas a receber", [] { return new TCadContaRecForm(); }},
        {"contas a pagar", [] { return new TCadContaPagForm(); }},
        {"lançamento de caixa", [] { return new TCadIContaForm(); }},
        {"plano de contas", [] { return new TPlanoContaForm(); }},
        {"contas", [] { return new TCadContasForm(); }},
        {"espécies", [] { return new TGrupoEspecieForm(); }},
        {"condições de pagamento", [] { return new TCondPagtoForm(); }},
        {"situações de OS", [] { return new TCadSituacaoForm(); }},
        {"unidades", [] { return new TUnidadesForm(); }},
        {"grupos", [] { return new TGruposForm(); }},
        {"grupos de serviço", [] { return new TGruposServForm(); }},
        {"transportadoras", [] { return new TCadTransportadoraForm(); }},
        {"CFOP", [] { return new TCadCFOPForm(); }},
        {"usuários", [] { return new TUsuariosForm(); }},
        {"níveis de acesso", [] { return new TNivelAcessoForm(); }},
    };
    QStringList falhas;
    for (const auto& [titulo, fabrica] : editores) {
        std::unique_ptr<QWidget> w(fabrica());
        w->resize(1366, 768);
        w->show();
        QApplication::processEvents();
        // a register of rows edits a new one after "Cadastrar"
        if (auto* b = w->findChild<QPushButton*>(QStringLiteral("bt_cadastrar")); b && b->isEnabled())
            b->click();
        QApplication::processEvents();
        for (const QString& p : pulados(w.get()))
            falhas << QString::fromUtf8(titulo) + QStringLiteral(": ") + p;
        w->hide();
    }
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
}

// The document editors on the demonstration database, each as "Novo" leaves it.
class OrdemTabDocumentosTest : public DmTest
{
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        cria_demonstracao(DM->Database);
        DM->abre_empresa(1);
        gDocumento = true;
    }
    void TearDown() override
    {
        gDocumento = false;
        DmTest::TearDown();
    }
};

TEST_F(OrdemTabDocumentosTest, EveryDocumentEditorsTabFollowsItsLayout)
{
    UiScript caixas;
    const QDate hoje = QDate::currentDate();
    auto clicaNovo = [](QWidget* w) {
        if (auto* b = w->findChild<QPushButton*>(QStringLiteral("bt_novo")); b && b->isEnabled())
            b->click();
        return w;
    };
    const std::vector<std::pair<const char*, Fabrica>> editores = {
        {"pedido de venda", [&] { return clicaNovo(new TVendasForm); }},
        {"pré-venda", [&] { return clicaNovo(new TPreVendaForm); }},
        {"compra", [&] {
             auto* f = new TComprasForm;
             f->abre(compras::nova_compra(hoje));
             return f;
         }},
        {"orçamento", [] {
             auto* f = new TCadOrcamentoForm;
             f->novo();
             return f;
         }},
        {"consignação", [&] {
             auto* f = new TCadConsignacaoForm;
             f->abre(consignacao::nova(1, QStringLiteral("Varejo"), hoje));
             return f;
         }},
        {"ordem de serviço", [] { return new TCadOSForm(prepara_nova_os()); }},
        {"cotação", [&] {
             auto* f = new TCotacaoForm;
             f->abre(cotacao::nova(hoje));
             return f;
         }},
        {"movimento de estoque", [] {
             auto* f = new TCadMovEstoqueForm;
             f->novo(movimento::saida);
             return f;
         }},
        {"entrada de caixa", [] { return new TCadIConta2Form; }},
    };
    QStringList falhas;
    for (const auto& [titulo, fabrica] : editores) {
        std::unique_ptr<QWidget> w(fabrica());
        w->resize(1366, 768);
        ASSERT_TRUE(abre(*w));
        QApplication::processEvents();
        for (const QString& p : pulados(w.get()))
            falhas << QString::fromUtf8(titulo) + QStringLiteral(": ") + p;
        if (auto* e = qobject_cast<ui::EditorDocumento*>(w.get()))
            e->setEstado(ui::EditorDocumento::Estado::Navegando);
        w->hide();
    }
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join(u'\n').toStdString();
}
