/*
 * Adds the order's payment kind, term and revenue account to the kit's instalment block and keeps
 * them in step with the order value shared with the window. A handler that changes the order calls
 * leCabecalho first, so that what is on the controls is not lost, then changes the order through
 * the pedidos or documentos functions. The result is shown either by the window, through mostrar,
 * or by setPlano when only the plan changed. The chosen or typed term is looked up in termos_,
 * which must match the order's current kind.
 */
#include "sales/pedidos/PlanoPedido.h"

#include "core/DM.h"
#include "platform/ui/EditorDocumento.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>

using C = ui::CampoCab;

namespace {

const std::vector<C> kCondicoes = {{"FORMAPAGTO", "Espécie / Forma de Pagamento", C::Lista, 0, 0},
                                   {"CONDPAGTOCOD", "Código", C::Texto, 0, 2, 1, 2},
                                   {"CONDPAGTO", "", C::Lista, 0, 4},
                                   {"IDPLANOCONTA", "Plano de Conta:", C::Chave, 0, 5}};

} // namespace

PlanoPedido::PlanoPedido(ui::EditorDocumento& janela, pedidos::Pedido& p, const pedidos::ConfigPedido& cfg, QWidget* pai)
    : ui::BlocoPlano(pai), janela_(janela), p_(p)
{
    setObjectName(QStringLiteral("plano"));
    auto* cond = new QWidget(this);
    auto* g = new QGridLayout(cond);
    g->setContentsMargins(0, 0, 0, 0);
    janela.montaCampos(g, kCondicoes);
    for (int c : {1, 4, 6})
        g->setColumnStretch(c, 1);
    condicoes()->addWidget(cond, 1);
    auto* especie = janela.controle<QComboBox>("FORMAPAGTO");
    auto* codigo = janela.controle<QLineEdit>("CONDPAGTOCOD");
    auto* termo = janela.controle<QComboBox>("CONDPAGTO");
    auto* conta = janela.controle<QComboBox>("IDPLANOCONTA");
    codigo->setMaximumWidth(50);
    setPersonalizadoPermitido(cfg.plano_pers);
    especie->addItems(pedidos::especies(DM->Database, DM->empresa()));
    // A function and not a list: each call reads the company's kinds again, while the FORMAPAGTO
    // box keeps those read when the page was built.
    formas = [] { return pedidos::especies(DM->Database, DM->empresa()); };
    for (const auto& [t, id] : pedidos::planos_receita(DM->Database))
        conta->addItem(t, id);
    janela.soEmEdicao({especie, codigo, termo, conta});
    janela.aoCodigo(codigo, [this] { return termoDigitado(); });
    connect(especie, QOverload<int>::of(&QComboBox::activated), this, &PlanoPedido::especieMudou);
    connect(termo, QOverload<int>::of(&QComboBox::activated), this, &PlanoPedido::termoEscolhido);
    connect(this, &ui::BlocoPlano::lancar, this, &PlanoPedido::lanca);
    connect(this, &ui::BlocoPlano::quantidadeMudou, this, [this](int n) {
        leCabecalho();
        // The number of instalments changes on the rows just read from the block, so values edited
        // there are carried into the new plan.
        documentos::muda_quantidade(p_.plano, n);
        setPlano(p_.plano);
    });
    connect(this, &ui::BlocoPlano::valorDigitado, this, [this](int linha) {
        leCabecalho();
        // The total goes in as cents, the unit of the instalment values: 100,00 is passed as
        // 10000.
        documentos::redistribui(p_.plano, linha, p_.totais.total.centavos());
        setPlano(p_.plano);
    });
}

void PlanoPedido::carregaTermos()
{
    // The kind comes from the order and not from its box, so a caller reacting to a new kind reads
    // the header first. Refilling the box emits no activated signal but may select its first item;
    // the order is shown afterwards to put its own term back.
    termos_ = pedidos::termos(DM->Database, DM->empresa(), p_.texto("FORMAPAGTO"));
    auto* termo = janela_.controle<QComboBox>("CONDPAGTO");
    termo->clear();
    for (const pedidos::Termo& t : termos_)
        termo->addItem(t.descricao);
}

void PlanoPedido::especieMudou()
{
    if (!janela_.emEdicao())
        return;
    leCabecalho();
    // Code and term of the former kind are blanked first: a kind without terms leaves them empty,
    // otherwise the first term of the list is applied.
    p_.cab[QStringLiteral("CONDPAGTOCOD")] = QString();
    p_.cab[QStringLiteral("CONDPAGTO")] = QString();
    carregaTermos();
    if (!termos_.empty())
        pedidos::aplica_termo(p_, termos_.front(), false);
    Q_EMIT mostrar();
}

void PlanoPedido::termoEscolhido()
{
    if (!janela_.emEdicao())
        return;
    leCabecalho();
    const QString escolhido = janela_.controle<QComboBox>("CONDPAGTO")->currentText();
    for (const pedidos::Termo& t : termos_)
        if (t.descricao == escolhido) {
            pedidos::aplica_termo(p_, t, true);
            break;
        }
    Q_EMIT mostrar();
}

bool PlanoPedido::termoDigitado()
{
    if (!janela_.emEdicao())
        return true;
    leCabecalho();
    p_.cab[QStringLiteral("CONDPAGTO")] = QString();
    const QString codigo = janela_.controle<QLineEdit>("CONDPAGTOCOD")->text().trimmed();
    // A blank code counts as found: the loop applies nothing and the term stays cleared. An
    // unknown code also leaves the term cleared, but returns false.
    bool achou = codigo.isEmpty();
    for (const pedidos::Termo& t : termos_)
        if (!achou && ui::EditorDocumento::mesmoCodigo(t.codigo, codigo)) {
            pedidos::aplica_termo(p_, t, false);
            achou = true;
        }
    Q_EMIT mostrar();
    return achou;
}

void PlanoPedido::lanca()
{
    // A customised plan is not replaced by the one of the term.
    if (!janela_.emEdicao() || personalizado())
        return;
    leCabecalho();
    QString recusa;
    if (pedidos::lanca_plano(DM->Database, DM->empresa(), p_, QDate::currentDate(), &recusa)) {
        setPlano(p_.plano);
        Q_EMIT lancado();
    } else if (!recusa.isEmpty()) {
        // A failure without a text passes silently, and lancado is not emitted.
        ui::mensagem(recusa, QStringLiteral("ATENÇÃO"), ui::Icon::Warning);
    }
}
