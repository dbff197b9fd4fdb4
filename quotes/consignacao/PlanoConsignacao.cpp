#include "quotes/consignacao/PlanoConsignacao.h"

#include "core/DM.h"
#include "platform/ui/Grade.h"
#include "platform/ui/EditorDocumento.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

using CP = ui::CampoCab;

namespace {

const std::vector<CP> kCondicoesConsig = {{"IDPLANOCONTA", "Plano de Conta:", CP::Chave, 0, 0, 5},
                                         {"FORMAPAGTO", "Espécie / Forma de Pagamento", CP::Lista, 1, 0},
                                         {"CONDPAGTOCOD", "Código", CP::Texto, 1, 2, 1, 2},
                                         {"CONDPAGTO", "Descrição", CP::Lista, 1, 4}};

QString P(const char* s) { return QString::fromUtf8(s); }

} // namespace

PlanoConsignacao::PlanoConsignacao(ui::EditorDocumento& janela, consignacao::Consignacao& c, QWidget* pai)
    : ui::BlocoPlano(pai), janela_(janela), c_(c)
{
    setObjectName(P("plano"));
    auto* cond = new QWidget(this);
    auto* g = new QGridLayout(cond);
    g->setContentsMargins(0, 0, 0, 0);
    janela.montaCampos(g, kCondicoesConsig);
    for (int col : {1, 5})
        g->setColumnStretch(col, 1);
    condicoes()->addWidget(cond, 1);
    auto* especie = janela.controle<QComboBox>("FORMAPAGTO");
    auto* codigo = janela.controle<QLineEdit>("CONDPAGTOCOD");
    auto* termo = janela.controle<QComboBox>("CONDPAGTO");
    auto* conta = janela.controle<QComboBox>("IDPLANOCONTA");
    codigo->setMaximumWidth(50);
    especie->addItems(pedidos::especies(DM->Database, DM->empresa()));
    formas = [] { return pedidos::especies(DM->Database, DM->empresa()); };
    for (const auto& [t, id] : pedidos::planos_receita(DM->Database))
        conta->addItem(t, id);
    janela.soEmEdicao({especie, codigo, termo});

    auto* v = static_cast<QVBoxLayout*>(layout());
    faturadas_ = new QTableWidget(0, 5, this);
    faturadas_->setObjectName(P("DBAdvGrid3"));
    faturadas_->setHorizontalHeaderLabels({P("Número"), P("Forma Pagto"), P("Vencimento"), P("Valor"), P("Data Fat.")});
    faturadas_->horizontalHeader()->setStretchLastSection(true);
    faturadas_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui::figuras_inteiras(faturadas_, {3});
    faturadas_->setMaximumHeight(130);
    v->insertWidget(2, new QLabel(P("Faturamento já realizado:"), this));
    v->insertWidget(3, faturadas_);
    v->insertWidget(4, new QLabel(P("Faturamento a ser realizado:"), this));

    janela.aoCodigo(codigo, [this] { return termoDigitado(); });
    connect(especie, QOverload<int>::of(&QComboBox::activated), this, &PlanoConsignacao::especieMudou);
    connect(termo, QOverload<int>::of(&QComboBox::activated), this, &PlanoConsignacao::termoEscolhido);
    connect(this, &ui::BlocoPlano::lancar, this, &PlanoConsignacao::lanca);
    connect(this, &ui::BlocoPlano::quantidadeMudou, this, [this](int n) {
        c_.plano = plano();
        documentos::muda_quantidade(c_.plano, n);
        setPlano(c_.plano);
    });
    connect(this, &ui::BlocoPlano::valorDigitado, this, [this](int linha) {
        c_.plano = plano();
        documentos::redistribui(c_.plano, linha, c_.a_faturar().centavos());
        setPlano(c_.plano);
    });
}

void PlanoConsignacao::carregaTermos()
{
    termos_ = pedidos::termos(DM->Database, DM->empresa(), c_.texto("FORMAPAGTO"));
    auto* termo = janela_.controle<QComboBox>("CONDPAGTO");
    termo->clear();
    for (const pedidos::Termo& t : termos_)
        termo->addItem(t.descricao);
}

void PlanoConsignacao::mostraFaturadas()
{
    faturadas_->setRowCount(int(c_.faturadas.size()));
    for (int i = 0; i < int(c_.faturadas.size()); ++i) {
        const documentos::Parcela& p = c_.faturadas[size_t(i)];
        const QStringList t{p.parcela, p.forma, p.vencto.toString(P("dd/MM/yyyy")), ui::MoneyEdit::formata(money::Decimal::de_centavos(p.valor)),
                            p.datafat.toString(P("dd/MM/yyyy"))};
        for (int k = 0; k < t.size(); ++k)
            faturadas_->setItem(i, k, new QTableWidgetItem(t[k]));
    }
    // a consignment billed before keeps its account
    auto* conta = janela_.controle("IDPLANOCONTA");
    conta->setEnabled(janela_.emEdicao() && (c_.cab.value(P("IDPLANOCONTA")).isNull() || c_.faturadas.empty()));
}

void PlanoConsignacao::especieMudou()
{
    if (!janela_.emEdicao())
        return;
    leCabecalho();
    c_.cab[P("CONDPAGTOCOD")] = QString();
    c_.cab[P("CONDPAGTO")] = QString();
    carregaTermos();
    // the last term offered for the kind becomes the consignment's
    if (!termos_.empty())
        consignacao::aplica_termo(c_, termos_.back());
    Q_EMIT mostrar();
}

void PlanoConsignacao::termoEscolhido()
{
    if (!janela_.emEdicao())
        return;
    leCabecalho();
    const QString escolhido = janela_.controle<QComboBox>("CONDPAGTO")->currentText();
    for (const pedidos::Termo& t : termos_)
        if (t.descricao == escolhido) {
            consignacao::aplica_termo(c_, t);
            break;
        }
    Q_EMIT mostrar();
}

bool PlanoConsignacao::termoDigitado()
{
    if (!janela_.emEdicao())
        return true;
    leCabecalho();
    c_.cab[P("CONDPAGTO")] = QString();
    const QString codigo = janela_.controle<QLineEdit>("CONDPAGTOCOD")->text().trimmed();
    bool achou = codigo.isEmpty();
    for (const pedidos::Termo& t : termos_)
        if (!achou && ui::EditorDocumento::mesmoCodigo(t.codigo, codigo)) {
            consignacao::aplica_termo(c_, t);
            achou = true;
        }
    Q_EMIT mostrar();
    return achou;
}

void PlanoConsignacao::lanca()
{
    if (!janela_.emEdicao() || personalizado())
        return;
    leCabecalho();
    const QString desc = janela_.controle<QComboBox>("CONDPAGTO")->currentText();
    for (const pedidos::Termo& t : termos_)
        if (t.descricao == desc) {
            if (const auto aviso = consignacao::lanca_plano(c_, t, QDate::currentDate())) {
                ui::mensagem(*aviso, P("INFORMAÇÃO"));
                return;
            }
            setPlano(c_.plano);
            return;
        }
}
