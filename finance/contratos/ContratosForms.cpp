#include "finance/contratos/ContratosForms.h"

#include "core/DM.h"
#include "core/Telas.h"
#include "finance/cadconta/cadconta.h"
#include "finance/contratos/contratos.h"
#include "finance/planocontas/planocontas.h"
#include "platform/db/Error.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
QComboBox* combo(QWidget* pai, const char* nome)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    return c;
}

bool pergunta(const QString& texto)
{
    return ui::show({texto, QStringLiteral("Atenção"), ui::Icon::Question, ui::Buttons::YesNo}) == ui::Answer::Yes;
}
} // namespace

TFatContratosForm::TFatContratosForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FatContratosForm"));
    setWindowTitle(QStringLiteral("Lançamento de Contratos Mensais"));
    const QDate hoje = QDate::currentDate();
    mes_ = combo(this, "cb_mes");
    for (int m = 1; m <= 12; ++m)
        mes_->addItem(contratos::nome_mes(m));
    mes_->setCurrentIndex(hoje.month() - 1);
    ano_ = new QLineEdit(QString::number(hoje.year()), this);
    ano_->setObjectName(QStringLiteral("tx_ano"));
    ano_->setMaxLength(4);
    ano_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), ano_));
    categoria_ = combo(this, "cb_categoria");
    plano_ = combo(this, "cb_plano");
    centro_ = combo(this, "cb_centro");
    boleto_ = new QCheckBox(QStringLiteral("Boleto Bancário"), this);
    boleto_->setObjectName(QStringLiteral("ck_boleto"));
    conta_ = combo(this, "cb_conta");
    conta_->setEnabled(false);
    try {
        categoria_->addItem(QStringLiteral(":: Todos"));
        categoria_->addItems(contratos::grupos(DM->Database, DM->empresa(), QStringLiteral("catcr")));
        centro_->addItem(QString());
        centro_->addItems(contratos::grupos(DM->Database, DM->empresa(), QStringLiteral("CC")));
        QStringList colunas;
        const auto planos = busca_planos(DM->Database, QStringLiteral("Receitas"), QString(), colunas);
        const int cId = int(colunas.indexOf(QStringLiteral("IDPLANOCONTA"))), cDesc = int(colunas.indexOf(QStringLiteral("DESCRICAO")));
        for (const db::Row& p : planos)
            plano_->addItem(p.value(cDesc).toString(), p.value(cId));
        for (const auto& [id, nome] : cadconta::contas_boleto(DM->Database, DM->empresa()))
            conta_->addItem(nome, id);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Mês"), mes_);
    form->addRow(QStringLiteral("Ano"), ano_);
    form->addRow(QStringLiteral("Categoria do Contrato"), categoria_);
    form->addRow(QStringLiteral("Plano de Conta:"), plano_);
    form->addRow(QStringLiteral("Centro de Custo:"), centro_);
    form->addRow(boleto_);
    form->addRow(QStringLiteral("Conta:"), conta_);
    auto* lancar = ui::botao(this, QStringLiteral("bt_lancar"), QStringLiteral("Lançar Contratos"));
    auto* fechar = ui::botao(this, QStringLiteral("bt_fechar"), QStringLiteral("Fechar Janela"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(lancar);
    botoes->addWidget(fechar);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(form);
    todo->addLayout(botoes);
    connect(boleto_, &QCheckBox::toggled, conta_, &QWidget::setEnabled);
    connect(lancar, &QPushButton::clicked, this, &TFatContratosForm::lancar);
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFatContratosForm::lancar()
{
    const int ano = ano_->text().toInt();
    if (!pergunta(QStringLiteral("Confirma lançamento dos contratos mensais ?\nMês: ") + mes_->currentText() + QStringLiteral("\nAno: ") + ano_->text()))
        return;
    if (boleto_->isChecked() && conta_->currentIndex() < 0) {
        ui::aviso(QStringLiteral("Selecione a conta do boleto."));
        return;
    }
    contratos::Faturamento f;
    f.empresa = DM->empresa();
    f.mes = mes_->currentIndex() + 1;
    f.ano = ano;
    f.categoria = categoria_->currentIndex() > 0 ? categoria_->currentText() : QString();
    f.idplanoconta = plano_->currentData().toInt();
    f.grupo = plano_->currentIndex() >= 0 ? plano_->currentText() : QString();
    f.centrocusto = centro_->currentText();
    f.idconta = boleto_->isChecked() ? conta_->currentData().toInt() : 0;
    f.hoje = QDate::currentDate();
    try {
        const contratos::Resultado r = contratos::lanca_contratos(DM->Database, f);
        if (!r.recusa.isEmpty())
            ui::erro(r.recusa);
        else if (r.lancados > 0)
            ui::mensagem(QStringLiteral("Contratos lançados com sucesso no contas a receber!\nTotal de Lançamentos: %1").arg(r.lancados),
                         QStringLiteral("Sucesso"));
        else
            ui::mensagem(QStringLiteral("Nenhum contrato foi localizado!"), QStringLiteral("Atenção"), ui::Icon::Warning);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}

TContasPagFixaForm::TContasPagFixaForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ContasPagFixaForm"));
    setWindowTitle(QStringLiteral("Contas a Pagar - Fixas"));
    resize(640, 420);
    lista_ = new QTableWidget(0, 4, this);
    lista_->setObjectName(QStringLiteral("grid_fixas"));
    lista_->setHorizontalHeaderLabels({QStringLiteral("Dia"), QStringLiteral("Histórico de Lançamento"), QStringLiteral("Valor"),
                                       QStringLiteral("Plano de Conta")});
    lista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista_->setSelectionMode(QAbstractItemView::SingleSelection);
    lista_->verticalHeader()->hide();
    lista_->horizontalHeader()->setStretchLastSection(true);
    lista_->setColumnWidth(1, 260);
    auto* excluir = ui::botao(this, QStringLiteral("bt_excluir"), QStringLiteral("Excluir"));
    auto* todas = ui::botao(this, QStringLiteral("bt_lancar_todas"), QStringLiteral("Lançar Todas as Contas"));
    auto* uma = ui::botao(this, QStringLiteral("bt_lancar_selecionada"), QStringLiteral("Lançar Conta Selecionada"));
    auto* fechar = ui::botao(this, QStringLiteral("bt_fechar"), QStringLiteral("Fechar Janela"));
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(excluir);
    botoes->addStretch(1);
    botoes->addWidget(todas);
    botoes->addWidget(uma);
    botoes->addWidget(fechar);
    auto* todo = new QVBoxLayout(this);
    todo->addWidget(lista_, 1);
    todo->addLayout(botoes);
    connect(excluir, &QPushButton::clicked, this, &TContasPagFixaForm::excluir);
    connect(todas, &QPushButton::clicked, this, &TContasPagFixaForm::lancarTodas);
    connect(uma, &QPushButton::clicked, this, &TContasPagFixaForm::lancarSelecionada);
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
    carrega();
}

void TContasPagFixaForm::carrega()
{
    try {
        fixas_ = contratos::fixas(DM->Database, DM->empresa());
    } catch (const db::Error& e) {
        ui::erro(e.message());
        fixas_.clear();
    }
    lista_->setRowCount(int(fixas_.size()));
    for (int i = 0; i < int(fixas_.size()); ++i) {
        const QVariantMap& f = fixas_[size_t(i)];
        lista_->setItem(i, 0, new QTableWidgetItem(f.value(QStringLiteral("DIAVENCTO")).toString()));
        lista_->setItem(i, 1, new QTableWidgetItem(f.value(QStringLiteral("NOMECONTA")).toString()));
        lista_->setItem(i, 2, new QTableWidgetItem(ui::MoneyEdit::formata(f.value(QStringLiteral("VALOR")).toDouble())));
        lista_->setItem(i, 3, new QTableWidgetItem(f.value(QStringLiteral("GRUPO")).toString()));
    }
    if (!fixas_.empty())
        lista_->selectRow(0);
}

QVariantMap TContasPagFixaForm::atual() const
{
    const int i = lista_->currentRow();
    return i >= 0 && i < int(fixas_.size()) ? fixas_[size_t(i)] : QVariantMap();
}

void TContasPagFixaForm::excluir()
{
    const QVariantMap f = atual();
    if (f.isEmpty())
        return;
    if (ui::show({QStringLiteral("Deseja excluir o registro selecionado?\n\nDescrição: ") + f.value(QStringLiteral("NOMECONTA")).toString(),
                  QStringLiteral("Excluir"), ui::Icon::Warning, ui::Buttons::YesNo})
        != ui::Answer::Yes)
        return;
    try {
        contratos::exclui_fixa(DM->Database, f.value(QStringLiteral("IDCONTAPAGFIXA")).toInt());
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    carrega();
}

void TContasPagFixaForm::lancarTodas()
{
    if (!pergunta(QStringLiteral("Confirma lançamento das contas fixas no contas a pagar desse mês?")))
        return;
    const QDate hoje = QDate::currentDate();
    try {
        const contratos::Resultado r = contratos::lanca_fixas(DM->Database, DM->empresa(), 0, hoje.month(), hoje.year(), hoje);
        if (!r.recusa.isEmpty())
            ui::erro(r.recusa);
        else
            ui::mensagem(QStringLiteral("Contas lançadas com sucesso no contas a pagar!\nTotal de Lançamentos: %1").arg(r.lancados),
                         QStringLiteral("Sucesso"));
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}

void TContasPagFixaForm::lancarSelecionada()
{
    const QVariantMap f = atual();
    if (f.isEmpty())
        return;
    if (!pergunta(QStringLiteral("Confirma lançamento da conta fixa no contas a pagar desse mês?\n") + f.value(QStringLiteral("NOMECONTA")).toString()))
        return;
    const QDate hoje = QDate::currentDate();
    try {
        const contratos::Resultado r = contratos::lanca_fixas(DM->Database, DM->empresa(), f.value(QStringLiteral("IDCONTAPAGFIXA")).toInt(),
                                                              hoje.month(), hoje.year(), hoje);
        if (!r.recusa.isEmpty())
            ui::erro(r.recusa);
        else if (r.lancados == 0)
            ui::mensagem(QStringLiteral("Esta conta fixa já foi lançada neste mês."), QStringLiteral("Atenção"), ui::Icon::Warning);
        else
            ui::mensagem(QStringLiteral("Conta lançada com sucesso no contas a pagar!"), QStringLiteral("Sucesso"));
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}

void registra_telas_contratos()
{
    telas::registra_dialogo<TFatContratosForm>(QStringLiteral("TFatContratosForm"));
    telas::registra_dialogo<TContasPagFixaForm>(QStringLiteral("TContasPagFixaForm"));
}
