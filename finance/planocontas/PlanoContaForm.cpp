#include "finance/planocontas/PlanoContaForm.h"

#include "core/DM.h"
#include "finance/planocontas/planocontas.h"
#include "platform/db/Error.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/LimiteTexto.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Teclado.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <map>

namespace {
constexpr int kId = Qt::UserRole;
}

TPlanoContaForm::TPlanoContaForm(QWidget* parent)
    : QDialog(parent), reg_(DM->registro(QStringLiteral("PLANODECONTA"))), campos_(this)
{
    campos_.tabela(reg_.table());
    setObjectName(QStringLiteral("PlanoContaForm"));
    setWindowTitle(QStringLiteral("Plano de Conta"));
    arvore_ = new QTreeWidget(this);
    arvore_->setObjectName(QStringLiteral("JvDBTreeView1"));
    arvore_->setHeaderHidden(true);
    arvore_->setMinimumWidth(380);

    mae_ = new QLineEdit(this);
    mae_->setObjectName(QStringLiteral("sEdit1"));
    mae_->setReadOnly(true);
    idmae_ = new QLineEdit(this);
    idmae_->setObjectName(QStringLiteral("sEdit2"));
    idmae_->hide();
    ui::naoGravada(idmae_); // the parent account's number
    auto* codigo = campos_.texto(QStringLiteral("CODHIERARQUIA"), 20);
    // made in the order of the form, so Tab goes from the code to the name
    auto* nome = campos_.texto(QStringLiteral("DESCRICAO2"), 100);
    auto* grupo = campos_.opcao(QStringLiteral("TIPO"), {QStringLiteral("Receitas"), QStringLiteral("Despesas")});
    auto* tipo = new QGroupBox(QStringLiteral("Tipo"), this);
    tipo->setObjectName(QStringLiteral("sRadioGroup2"));
    principal_ = new QRadioButton(QStringLiteral("Principal"), tipo);
    subgrupo_ = new QRadioButton(QStringLiteral("Sub-grupos"), tipo);
    principal_->setObjectName(QStringLiteral("rb_principal"));
    subgrupo_->setObjectName(QStringLiteral("rb_subgrupos"));
    auto* lt = new QHBoxLayout(tipo);
    lt->addWidget(principal_);
    lt->addWidget(subgrupo_);
    fluxo_ = new QCheckBox(QStringLiteral("Mostrar no demonstrativo financeiro."), this);
    fluxo_->setObjectName(QStringLiteral("FLUXO"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Conta Mãe"), mae_);
    form->addRow(QStringLiteral("Código"), codigo);
    form->addRow(QStringLiteral("Nomenclatura"), nome);
    form->addRow(QStringLiteral("Grupo"), grupo);
    form->addRow(tipo);
    form->addRow(fluxo_);
    form->addRow(QStringLiteral("Integração Contábil:"), campos_.inteiro(QStringLiteral("CONTABILIDADE")));
    auto* nota = new QLabel(QStringLiteral("* Plano de conta conjunto multi empresas. "), this);

    cadastrar_ = ui::botao(this, QStringLiteral("bt_cadastrar"), QStringLiteral("Cadastrar"));
    alterar_ = ui::botao(this, QStringLiteral("bt_alterar"), QStringLiteral("Alterar"));
    excluir_ = ui::botao(this, QStringLiteral("bt_excluir"), QStringLiteral("Excluir"));
    gravar_ = ui::botao(this, QStringLiteral("bt_gravar"), QStringLiteral("Gravar"));
    cancelar_ = ui::botao(this, QStringLiteral("bt_cancelar"), QStringLiteral("Cancelar"));
    connect(cadastrar_, &QPushButton::clicked, this, &TPlanoContaForm::cadastrar);
    connect(alterar_, &QPushButton::clicked, this, &TPlanoContaForm::alterar);
    connect(excluir_, &QPushButton::clicked, this, &TPlanoContaForm::excluir);
    connect(gravar_, &QPushButton::clicked, this, &TPlanoContaForm::gravar);
    connect(cancelar_, &QPushButton::clicked, this, &TPlanoContaForm::cancelar);
    // a new account made "Principal" goes under nobody: no parent shown, no parent's code in front
    connect(principal_, &QRadioButton::toggled, this, [this](bool principal) {
        if (!editando_ || !reg_.isNew())
            return;
        auto* codigo = static_cast<QLineEdit*>(campos_.controle(QStringLiteral("CODHIERARQUIA")));
        const QString prefixo = codigoMae_.isEmpty() ? QString() : codigoMae_ + u'.';
        if (principal) {
            mae_->clear();
            if (codigo->text() == prefixo)
                codigo->clear();
        } else {
            mae_->setText(nomeMae_);
            if (codigo->text().isEmpty())
                codigo->setText(prefixo);
        }
    });

    auto* direita = new QVBoxLayout;
    direita->addLayout(form);
    direita->addStretch();
    direita->addWidget(nota);
    auto* corpo = new QHBoxLayout;
    corpo->addWidget(arvore_, 1);
    corpo->addLayout(direita, 1);
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {cadastrar_, alterar_, excluir_})
        botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(gravar_);
    botoes->addWidget(cancelar_);
    auto* tudo = new QVBoxLayout(this);
    tudo->addLayout(corpo, 1);
    tudo->addLayout(botoes);

    teclado_ = new ui::Teclado(
        this, [this] { gravar(); },
        [this] {
            if (editando_)
                cancelar();
            else
                reject();
        });
    carrega();
    modo(false);
    resize(820, 480);
}

void TPlanoContaForm::carrega(const QVariant& manter)
{
    QStringList colunas;
    const auto linhas = planos(DM->Database, colunas);
    const int iId = int(colunas.indexOf(QStringLiteral("IDPLANOCONTA")));
    const int iMae = int(colunas.indexOf(QStringLiteral("IDCONTAMAE")));
    const int iDesc = int(colunas.indexOf(QStringLiteral("DESCRICAO")));
    arvore_->clear();
    std::map<int, QTreeWidgetItem*> itens;
    for (const db::Row& l : linhas) {
        auto* it = new QTreeWidgetItem(QStringList{l.at(iDesc).toString()});
        it->setData(0, kId, l.at(iId));
        itens[l.at(iId).toInt()] = it;
    }
    // each row under its parent; a row whose parent is gone stands at the top
    for (const db::Row& l : linhas) {
        QTreeWidgetItem* it = itens[l.at(iId).toInt()];
        const auto mae = l.at(iMae).isNull() ? itens.end() : itens.find(l.at(iMae).toInt());
        if (mae != itens.end() && mae->second != it)
            mae->second->addChild(it);
        else
            arvore_->addTopLevelItem(it);
    }
    arvore_->expandAll();
    if (manter.isValid())
        for (auto& [id, it] : itens)
            if (id == manter.toInt())
                arvore_->setCurrentItem(it);
}

QVariant TPlanoContaForm::atual() const
{
    QTreeWidgetItem* it = arvore_->currentItem();
    return it ? it->data(0, kId) : QVariant();
}

void TPlanoContaForm::modo(bool editando)
{
    editando_ = editando;
    arvore_->setEnabled(!editando);
    cadastrar_->setEnabled(!editando);
    alterar_->setEnabled(!editando);
    excluir_->setEnabled(!editando);
    gravar_->setEnabled(editando);
    cancelar_->setEnabled(editando);
    campos_.habilita(editando);
    principal_->setEnabled(editando);
    subgrupo_->setEnabled(editando);
    fluxo_->setEnabled(editando);
}

void TPlanoContaForm::cadastrar()
{
    if (editando_)
        return;
    const QVariant id = atual();
    db::Record mae = DM->registro(QStringLiteral("PLANODECONTA"));
    const bool temMae = id.isValid() && mae.load(id);
    // the parent by its name (an account without a code has one too); its code opens the new one's
    codigoMae_ = temMae ? mae.value(QStringLiteral("CODHIERARQUIA")).toString().trimmed() : QString();
    nomeMae_ = temMae ? mae.value(QStringLiteral("DESCRICAO")).toString() : QString();
    mae_->setText(nomeMae_);
    idmae_->setText(temMae ? id.toString() : QString());
    reg_.clear();
    reg_.setValue(QStringLiteral("CODHIERARQUIA"), codigoMae_.isEmpty() ? QVariant() : QVariant(codigoMae_ + u'.'));
    reg_.setValue(QStringLiteral("FLUXO"), QStringLiteral("nao"));
    campos_.poe(reg_);
    fluxo_->setChecked(false);
    modo(true);
    subgrupo_->setChecked(true);
    campos_.controle(QStringLiteral("CODHIERARQUIA"))->setFocus();
}

void TPlanoContaForm::alterar()
{
    const QVariant id = atual();
    if (editando_ || !id.isValid())
        return;
    if (!reg_.load(id)) {
        ui::erro(QStringLiteral("Registro não localizado!"));
        carrega();
        return;
    }
    const QVariant idmae = reg_.value(QStringLiteral("IDCONTAMAE"));
    idmae_->setText(idmae.isNull() ? QString() : idmae.toString());
    db::Record mae = DM->registro(QStringLiteral("PLANODECONTA"));
    mae_->setText(!idmae.isNull() && mae.load(idmae) ? mae.value(QStringLiteral("DESCRICAO")).toString() : QString());
    campos_.poe(reg_);
    fluxoLido_ = reg_.value(QStringLiteral("FLUXO")).toString() == QLatin1String("sim");
    fluxo_->setChecked(fluxoLido_);
    modo(true);
    subgrupo_->setChecked(true);
    subgrupo_->setEnabled(false);
    principal_->setEnabled(false);
    campos_.controle(QStringLiteral("CODHIERARQUIA"))->setFocus();
}

bool TPlanoContaForm::gravar()
{
    if (!editando_ || !campos_.confere())
        return false;
    if (campos_.le(QStringLiteral("DESCRICAO2")).toString().trimmed().isEmpty()) {
        ui::mensagem(QStringLiteral("Campo \"Nomenclatura\" de preenchimento obrigatório."), QStringLiteral("Atenção"), ui::Icon::Error);
        campos_.controle(QStringLiteral("DESCRICAO2"))->setFocus();
        return false;
    }
    const QString tipo = campos_.le(QStringLiteral("TIPO")).toString();
    if (tipo.isEmpty()) {
        ui::mensagem(QStringLiteral("Campo \"Grupo\" de preenchimento obrigatório."), QStringLiteral("Atenção"), ui::Icon::Error);
        return false;
    }
    const QVariant idmae = subgrupo_->isChecked() ? (idmae_->text().isEmpty() ? QVariant() : QVariant(idmae_->text().toInt()))
                                                  : reg_.value(QStringLiteral("IDCONTAMAE"));
    const QString problema = confere_plano(DM->Database, reg_.id(), campos_.le(QStringLiteral("CODHIERARQUIA")).toString(), tipo, idmae);
    if (!problema.isEmpty()) {
        ui::aviso(problema);
        return false;
    }
    try {
        campos_.grava(reg_);
        // the box as the user left it: an account stored without it keeps none unless it is ticked
        if (reg_.isNew() || fluxo_->isChecked() != fluxoLido_) {
            reg_.setValue(QStringLiteral("FLUXO"), fluxo_->isChecked() ? QStringLiteral("sim") : QStringLiteral("nao"));
            reg_.setRotulo(QStringLiteral("FLUXO"), fluxo_->text());
        }
        if (subgrupo_->isChecked())
            reg_.setValue(QStringLiteral("IDCONTAMAE"), idmae_->text().isEmpty() ? QVariant() : QVariant(idmae_->text().toInt()));
        grava_plano(DM->Database, reg_);
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return false;
    }
    mae_->clear();
    idmae_->clear();
    modo(false);
    carrega(reg_.id());
    return true;
}

void TPlanoContaForm::cancelar()
{
    if (!editando_)
        return;
    mae_->clear();
    idmae_->clear();
    campos_.limpa();
    fluxo_->setChecked(false);
    modo(false);
}

void TPlanoContaForm::excluir()
{
    const QVariant id = atual();
    if (editando_ || !id.isValid())
        return;
    if (ui::show({QStringLiteral("Deseja excluir o registro selecionado?\n") + arvore_->currentItem()->text(0), QStringLiteral("Excluir"),
                  ui::Icon::Warning, ui::Buttons::YesNo}) != ui::Answer::Yes)
        return;
    try {
        if (reg_.load(id))
            exclui_plano(DM->Database, reg_);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    carrega();
}

void TPlanoContaForm::reject()
{
    teclado_->desliga();
    editando_ = false;
    QDialog::reject();
}
