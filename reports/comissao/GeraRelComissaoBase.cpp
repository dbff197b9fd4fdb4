#include "reports/comissao/GeraRelComissaoBase.h"

#include "core/DM.h"
#include "platform/db/Error.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Slot.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <tuple>

namespace {
QString SB(const char* s) { return QString::fromUtf8(s); }
} // namespace

void TGeraRelComissaoBase::funcionarios(int linha, const Tags& tags)
{
    int i = 0;
    for (const auto& [rotulo, tag, papel] : {std::tuple{"Vendedor", tags.vendedor, "VENDEDOR"}, std::tuple{"Técnico", tags.tecnico, "TECNICO"}}) {
        const QString sufixo = i ? SB("2") : QString();
        auto* id = texto(SB(rotulo), SB("tx_id_func") + sufixo, linha + i);
        id->setMaximumWidth(80);
        auto* nome = new QLineEdit(grupoFiltros);
        nome->setObjectName(SB("tx_nome_func") + sufixo);
        filtros()->addWidget(nome, linha + i, 2, 1, 2);
        ligaFuncionario(id, nome, tag, SB(papel));
        // the name always belongs to the id the run will use
        connect(id, &QLineEdit::textEdited, nome, &QLineEdit::clear);
        connect(id, &QLineEdit::editingFinished, this, ui::slot([id, nome] {
                    if (id->text().trimmed().isEmpty())
                        nome->clear();
                }));
        (i ? idTecnico_ : idVendedor_) = id;
        (i ? nomeTecnico_ : nomeVendedor_) = nome;
        ++i;
    }
}

void TGeraRelComissaoBase::datas(int linha)
{
    de_ = new ui::DateEdit(grupoFiltros);
    de_->setObjectName(SB("sDateEdit1"));
    ate_ = new ui::DateEdit(grupoFiltros);
    ate_->setObjectName(SB("sDateEdit2"));
    de_->setDate(QDate::currentDate());
    ate_->setDate(QDate::currentDate());
    auto* l = new QHBoxLayout;
    l->addWidget(de_);
    l->addWidget(new QLabel(SB("a"), grupoFiltros));
    l->addWidget(ate_);
    l->addStretch();
    filtros()->addWidget(new QLabel(SB("por Data"), grupoFiltros), linha, 0);
    filtros()->addLayout(l, linha, 1, 1, 3);
}

void TGeraRelComissaoBase::origens(int linha, const QStringList& relatorio, const QStringList& comissao, const QString& nomeComissao)
{
    auto grupo = [this](const QString& titulo, const QString& nome, const QStringList& itens, QButtonGroup*& botoes) {
        auto* g = new QGroupBox(titulo, grupoFiltros);
        g->setObjectName(nome);
        auto* v = new QVBoxLayout(g);
        botoes = new QButtonGroup(this);
        for (int i = 0; i < itens.size(); ++i) {
            auto* b = new QRadioButton(itens[i], g);
            b->setObjectName(nome + SB("_%1").arg(i));
            botoes->addButton(b, i);
            v->addWidget(b);
            b->setChecked(i == 0);
        }
        connect(botoes, &QButtonGroup::idClicked, this, ui::slot([this](int) { ajusta(); }));
        return g;
    };
    auto* l = new QHBoxLayout;
    l->addWidget(grupo(SB("Origem Relatório"), SB("sRadioGroup1"), relatorio, relatorio_));
    grupoComissao_ = grupo(SB("Origem Comissão"), nomeComissao, comissao, comissao_);
    l->addWidget(grupoComissao_);
    filtros()->addLayout(l, linha, 0, 1, 4);
}

void TGeraRelComissaoBase::ajusta()
{
    // by receipt only the employee's own rates apply
    const bool recebimento = relatorio_->checkedId() == 1;
    if (recebimento)
        comissao_->button(0)->setChecked(true);
    grupoComissao_->setEnabled(!recebimento);
    // item sources are the seller's alone; the service orders keep the technician pair
    if (!situacoes_) {
        const bool itens = comissao_->checkedId() > 0;
        idTecnico_->setEnabled(!itens);
        nomeTecnico_->setEnabled(!itens);
    }
}

void TGeraRelComissaoBase::situacoes(int linha, int coluna, int linhas)
{
    auto* caixa = new QVBoxLayout;
    situacoes_ = new QListWidget(grupoFiltros);
    situacoes_->setObjectName(SB("sCheckListBox1"));
    situacoes_->setMinimumWidth(150);
    todas_ = new QCheckBox(SB("Marcar / Desmarcar Tudo"), grupoFiltros);
    todas_->setObjectName(SB("sCheckBox1"));
    connect(todas_, &QCheckBox::toggled, this, ui::slot([this](bool marca) {
                for (int i = 0; i < situacoes_->count(); ++i)
                    situacoes_->item(i)->setCheckState(marca ? Qt::Checked : Qt::Unchecked);
            }));
    caixa->addWidget(new QLabel(SB("Situação"), grupoFiltros));
    caixa->addWidget(situacoes_, 1);
    caixa->addWidget(todas_);
    filtros()->addLayout(caixa, linha, coluna, linhas, 1);
}

void TGeraRelComissaoBase::showEvent(QShowEvent* e)
{
    TGeraRelBaseForm::showEvent(e);
    if (!situacoes_ || e->spontaneous())
        return;
    try {
        const QStringList s = situacoes_comissao_os(DM->Database);
        if (s.isEmpty())
            return;
        situacoes_->clear();
        for (const QString& t : s) {
            auto* item = new QListWidgetItem(t, situacoes_);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    } catch (const db::Error& erro) {
        ui::mensagem(erro.message(), SB("ERRO"), ui::Icon::Error);
    }
}

int TGeraRelComissaoBase::origemRelatorio() const { return std::max(0, relatorio_->checkedId()); }
int TGeraRelComissaoBase::origemComissao() const { return std::max(0, comissao_->checkedId()); }

bool TGeraRelComissaoBase::confereFuncionario()
{
    const bool vendedor = !nomeVendedor_->text().isEmpty();
    const bool tecnico = !nomeTecnico_->text().isEmpty();
    if (!vendedor && !tecnico) {
        ui::mensagem(SB("Vendedor ou Técnico de preenchimento obrigatório!"), SB("ATENÇÃO"), ui::Icon::Error);
        return false;
    }
    if (vendedor && tecnico) {
        ui::mensagem(SB("Não é permitido preencher o Vendedor e o Técnico, escolha um!"), SB("ATENÇÃO"), ui::Icon::Error);
        return false;
    }
    return true;
}

bool TGeraRelComissaoBase::confereData(const QString& texto) const
{
    if (de_->date().isValid())
        return true;
    ui::mensagem(texto, SB("ERRO"), ui::Icon::Error);
    return false;
}

PapelComissao TGeraRelComissaoBase::papel() const
{
    return nomeVendedor_->text().isEmpty() && idTecnico_->isEnabled() ? PapelComissao::Tecnico : PapelComissao::Vendedor;
}

QString TGeraRelComissaoBase::nomeFuncionario() const
{
    return papel() == PapelComissao::Vendedor ? nomeVendedor_->text() : nomeTecnico_->text();
}

void TGeraRelComissaoBase::preenche(FiltroComissao& f) const
{
    f.papel = papel();
    f.funcionario = idDe(papel() == PapelComissao::Vendedor ? idVendedor_ : idTecnico_).value_or(0);
    f.de = de_->date();
    f.ate = ate_->date();
}

QStringList TGeraRelComissaoBase::situacoesMarcadas() const
{
    QStringList r;
    if (situacoes_)
        for (int i = 0; i < situacoes_->count(); ++i)
            if (situacoes_->item(i)->checkState() == Qt::Checked)
                r << situacoes_->item(i)->text();
    return r;
}
