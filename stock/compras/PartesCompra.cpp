#include "stock/compras/PartesCompra.h"

#include "core/documentos/validacao.h"
#include "core/documentos/ui/BlocoPlano.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Figura.h"
#include "platform/ui/LimiteTexto.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

using documentos::Linha;
using money::Decimal;

namespace {

QString T(const char* s) { return QString::fromUtf8(s); }

QPushButton* botao_parte(const char* texto, const char* nome, QWidget* pai)
{
    auto* b = new QPushButton(T(texto), pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    return b;
}

// The panel as data: column, caption, decimals (-1 a unit's text), typed, the line's value.
struct CampoCusto
{
    const char *coluna, *rotulo;
    int casas;
    bool editavel;
    Decimal Linha::*campo;
};
std::vector<CampoCusto> campos_custo(int casas)
{
    return {{"FATCONVERSAO", "Fator de Conversão:", 3, true, nullptr},
            {"UN", "Unidade Compra:", -1, true, nullptr},
            {"UNENT", "Unidade Estoque:", -1, true, nullptr},
            {"VALORPROD", "Vlr. Unitário de Compra:", casas, false, &Linha::valor},
            {"VALORPRODUNENT", "Vlr. Unitário de Estoque:", casas, false, &Linha::valorunent},
            {"ICMSST", "ICMS ST:", 2, true, &Linha::icmsst},
            {"IPI", "IPI:", 2, true, &Linha::ipi},
            {"FRETE", "Frete:", 2, true, &Linha::frete},
            {"SEGURO", "Seguro:", 2, true, &Linha::seguro},
            {"OUTROS", "Outros:", 2, true, &Linha::outros},
            {"II", "II:", 2, true, &Linha::ii},
            {"VALORTOTAL", "Vlr. Total de Compra:", 2, false, &Linha::total},
            {"CUSTOTOTAL", "Total de Custo (Valor + ST + IPI + Frete + Seguro + Outros + II):", 2, false, &Linha::custototal},
            {"CUSTOUN", "Vlr. Unitário de Custo:", casas, false, &Linha::custoun}};
}

} // namespace

PainelCustosCompra::PainelCustosCompra(int casas, QWidget* parent) : QGroupBox(parent), casas_(casas)
{
    setObjectName(T("painel_custos"));
    auto* g = new QGridLayout(this);
    int k = 0;
    for (const CampoCusto& c : campos_custo(casas_)) {
        QWidget* w;
        if (c.casas < 0) {
            auto* e = new QLineEdit(this);
            ui::limita(e, T("ICOMPRA"), QString::fromLatin1(c.coluna), 3);
            w = e;
        } else {
            auto* m = new ui::MoneyEdit(this, c.casas);
            m->setDecimaisMaximas(c.editavel ? 6 : c.casas);
            w = m;
        }
        w->setObjectName(T("painel_") + QString::fromLatin1(c.coluna));
        w->setProperty("editavel", c.editavel);
        w->setEnabled(false);
        campos_[QString::fromLatin1(c.coluna)] = w;
        // four to a row; the last row: the total cost over three columns, then the unit cost
        const bool ultima = k >= 12;
        const int r = ultima ? 4 : k / 4, col = ultima ? (k == 12 ? 0 : 4) : (k % 4) * 2;
        g->addWidget(new QLabel(T(c.rotulo), this), r, col, 1, k == 12 ? 3 : 1);
        g->addWidget(w, r, k == 12 ? 3 : col + 1);
        ++k;
    }
    editar_ = botao_parte("Alterar Custos", "bt_custo_editar", this);
    gravar_ = botao_parte("Gravar Custos", "bt_custo_gravar", this);
    gravar_->setEnabled(false);
    g->addWidget(editar_, 4, 6);
    g->addWidget(gravar_, 4, 7);
}

void PainelCustosCompra::mostra(const Linha* l)
{
    for (const CampoCusto& c : campos_custo(casas_)) {
        QWidget* w = campos_.at(QString::fromLatin1(c.coluna));
        if (auto* m = qobject_cast<ui::MoneyEdit*>(w)) {
            const std::optional<Decimal> v = !l ? std::nullopt : c.campo ? std::optional(l->*(c.campo)) : l->fator;
            v ? m->setExato(*v) : m->setValue(QVariant());
        } else {
            static_cast<QLineEdit*>(w)->setText(!l ? QString() : QByteArray(c.coluna) == "UN" ? l->un : l->unent);
        }
    }
}

void PainelCustosCompra::setEditando(bool sim)
{
    for (const auto& [col, w] : campos_)
        w->setEnabled(sim && w->property("editavel").toBool());
    editar_->setEnabled(!sim);
    gravar_->setEnabled(sim);
}

std::optional<Linha> PainelCustosCompra::le(const Linha& base) const
{
    auto* fator = static_cast<ui::MoneyEdit*>(campos_.at(T("FATCONVERSAO")));
    if (!fator->text().trimmed().isEmpty() && !fator->exato()) {
        ui::mensagem(T("Fator de conversão inválido: digite um número."), T("ERRO"), ui::Icon::Error);
        fator->setFocus();
        fator->selectAll();
        return std::nullopt;
    }
    Linha x = base;
    x.fator = fator->exato();
    for (const CampoCusto& c : campos_custo(casas_))
        if (c.editavel && c.campo) {
            // emptied: none
            const auto v = ui::figura(static_cast<ui::MoneyEdit*>(campos_.at(QString::fromLatin1(c.coluna))), ui::Vazio::Zero);
            if (!v)
                return std::nullopt;
            x.*(c.campo) = *v;
        }
    x.un = static_cast<QLineEdit*>(campos_.at(T("UN")))->text().trimmed();
    x.unent = static_cast<QLineEdit*>(campos_.at(T("UNENT")))->text().trimmed();
    if (const QString erro = documentos::confere_linha(x); !erro.isEmpty()) {
        ui::aviso(erro); // the panel stays open with what was typed
        return std::nullopt;
    }
    return x;
}

PlanoCompra::PlanoCompra(QWidget* parent) : QWidget(parent)
{
    auto* vp = new QVBoxLayout(this);
    vp->setContentsMargins(0, 0, 0, 0);
    bloco_ = new ui::BlocoPlano(this);
    bloco_->setObjectName(T("plano_compra"));
    bloco_->setLivre(true);
    bloco_->grade()->setHorizontalHeaderItem(0, new QTableWidgetItem(T("Número")));
    vp->addWidget(bloco_, 1);
    vp->addWidget(new QLabel(T("* Seta para baixo para adicionar parcela."), this));
    vp->addWidget(new QLabel(T("* Botão DELETE para deletar a parcela."), this));
    auto* linhaTotal = new QHBoxLayout;
    linhaTotal->addStretch();
    linhaTotal->addWidget(new QLabel(T("Total Parcelamento:"), this));
    total_ = new ui::MoneyEdit(this, 2);
    total_->setObjectName(T("ed_totalparcelamento"));
    total_->setReadOnly(true);
    total_->setFocusPolicy(Qt::NoFocus);
    linhaTotal->addWidget(total_);
    vp->addLayout(linhaTotal);
    vista_ = botao_parte("Gerar a Vista", "bt_gerar_vista", this);
    prazo_ = botao_parte("Gerar a Prazo", "bt_gerar_prazo", this);
    bloco_->condicoes()->addWidget(vista_);
    bloco_->condicoes()->addWidget(prazo_);
    bloco_->condicoes()->addStretch();
    grupo_ = new QGroupBox(T("Parcelamento"), this);
    grupo_->setObjectName(T("gb_parcelamento"));
    auto* g = new QGridLayout(grupo_);
    qtde_ = new QSpinBox(grupo_);
    qtde_->setObjectName(T("qtde_parcelas"));
    qtde_->setRange(-999, 999);
    qtde_->setValue(1);
    primeiro_ = new ui::DateEdit(grupo_);
    primeiro_->setObjectName(T("primeiro_vencimento"));
    intervalo_ = new QSpinBox(grupo_);
    intervalo_->setObjectName(T("intervalo"));
    intervalo_->setRange(0, 9999);
    intervalo_->setValue(30);
    int r = 0;
    for (auto [rotulo, w] : {std::pair<const char*, QWidget*>{"Qtde de Parcelas:", qtde_}, {"1º Vencimento:", primeiro_},
                             {"Intervaldo em dias:", intervalo_}}) {
        g->addWidget(new QLabel(T(rotulo), grupo_), r, 0);
        g->addWidget(w, r++, 1);
    }
    auto* btGerar = botao_parte("Gerar", "bt_gerar", grupo_);
    auto* cancelar = botao_parte("Cancelar", "bt_cancelar_parcelamento", grupo_);
    g->addWidget(btGerar, r, 0);
    g->addWidget(cancelar, r, 1);
    grupo_->hide();
    vp->addWidget(grupo_);

    connect(bloco_, &ui::BlocoPlano::linhasMudaram, this, [this] {
        std::vector<documentos::Parcela> p = bloco_->plano();
        for (documentos::Parcela& x : p) {
            x.parcela = x.parcela.left(20);
            x.forma = x.forma.left(50);
        }
        mostraTotal(p);
        Q_EMIT alteradas(p);
    });
    connect(vista_, &QPushButton::clicked, this, &PlanoCompra::aVista);
    connect(prazo_, &QPushButton::clicked, this, &PlanoCompra::aPrazo);
    connect(btGerar, &QPushButton::clicked, this, [this] {
        if (primeiro_->confere())
            Q_EMIT gerar(qtde_->value(), primeiro_->date(), intervalo_->value());
    });
    connect(cancelar, &QPushButton::clicked, grupo_, &QWidget::hide);
}

void PlanoCompra::mostra(const std::vector<documentos::Parcela>& plano)
{
    bloco_->setPlano(plano);
    mostraTotal(plano);
}

void PlanoCompra::mostraTotal(const std::vector<documentos::Parcela>& plano)
{
    total_->setDecimal(money::Decimal::de_centavos(documentos::soma(plano)));
}

void PlanoCompra::setSomenteLeitura(bool sim)
{
    bloco_->setEditavel(!sim);
    vista_->setEnabled(!sim);
    prazo_->setEnabled(!sim);
}

void PlanoCompra::abrePrazo()
{
    primeiro_->setDate(QDate::currentDate());
    grupo_->show();
}

void PlanoCompra::fechaPrazo() { grupo_->hide(); }
