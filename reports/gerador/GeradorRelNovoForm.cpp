/*
 * Edits the company's stored reports: a combo picks one, its fields show below, and buttons
 * create, change, delete, save or cancel. carrega copies one record into the fields and keeps its
 * id in id_ and the record itself in lido_; edita switches between browsing and editing. After a
 * change in the database, mostra refills the combo first and carrega then selects a record in it.
 */
#include "reports/gerador/GeradorRelNovoForm.h"

#include "core/DM.h"
#include "platform/db/Error.h"
#include "platform/ui/LimiteTexto.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Slot.h"
#include "reports/gerador/gerador_rel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString SN(const char* s) { return QString::fromUtf8(s); }
} // namespace

TGeradorRelNovoForm::TGeradorRelNovoForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(SN("Manutenção de Relatórios"));
    setObjectName(QStringLiteral("GeradorRelNovoForm"));
    relatorio_ = new QComboBox(this);
    relatorio_->setObjectName(QStringLiteral("DBLookupComboBox1"));
    nome_ = new QLineEdit(this);
    nome_->setObjectName(QStringLiteral("NOME"));
    ui::limita(nome_, QStringLiteral("RELATORIOS"), QStringLiteral("NOME"), 200);
    grupo_ = new QComboBox(this);
    grupo_->setObjectName(QStringLiteral("GRUPO"));
    grupo_->addItems(grupos_relatorio());
    pdata1_ = new QCheckBox(SN("Utilizar Data Inicial [pdata1]"), this);
    pdata1_->setObjectName(QStringLiteral("PDATA1"));
    pdata2_ = new QCheckBox(SN("Utilizar Data Final [pdata2]"), this);
    pdata2_->setObjectName(QStringLiteral("PDATA2"));
    pfiltro_ = new QCheckBox(SN("Utilizar Filtro [pfiltro]"), this);
    pfiltro_->setObjectName(QStringLiteral("PFILTRO"));
    comando_ = new QPlainTextEdit(this);
    comando_->setObjectName(QStringLiteral("COMANDOSQL"));
    ui::limita(comando_, QStringLiteral("RELATORIOS"), QStringLiteral("COMANDOSQL"));

    auto* form = new QFormLayout;
    form->addRow(SN("Relatório:"), relatorio_);
    form->addRow(SN("Nome:"), nome_);
    form->addRow(SN("Grupo:"), grupo_);
    auto* marcas = new QHBoxLayout;
    for (QCheckBox* c : {pdata1_, pdata2_, pfiltro_})
        marcas->addWidget(c);
    marcas->addStretch();
    form->addRow(marcas);

    auto* botoes = new QHBoxLayout;
    // Each entry holds the address of a button member, so the loop below assigns the members
    // themselves while creating, naming and placing the buttons in this order.
    const struct { QPushButton** b; const char* texto; const char* nome; } bs[] = {
        {&cadastrar_, "Cadastrar", "btCadastrar"}, {&alterar_, "Alterar", "btAlterar"}, {&excluir_, "Excluir", "btExcluir"},
        {&gravar_, "Gravar", "btGravar"}, {&cancelar_, "Cancelar", "btCancelar"}};
    for (const auto& b : bs) {
        *b.b = new QPushButton(SN(b.texto), this);
        (*b.b)->setObjectName(QString::fromLatin1(b.nome));
        (*b.b)->setAutoDefault(false);
        botoes->addWidget(*b.b);
    }
    auto* l = new QVBoxLayout(this);
    l->addLayout(form);
    l->addWidget(comando_, 1);
    l->addLayout(botoes);

    // activated comes only from a choice by the user, so setCurrentIndex in carrega does not call
    // carrega again.
    connect(relatorio_, &QComboBox::activated, this, ui::slot([this](int i) { carrega(relatorio_->itemData(i).toInt()); }));
    connect(cadastrar_, &QPushButton::clicked, this, ui::slot([this] { cadastrar(); }));
    connect(alterar_, &QPushButton::clicked, this, ui::slot([this] { alterar(); }));
    connect(excluir_, &QPushButton::clicked, this, ui::slot([this] { excluir(); }));
    connect(gravar_, &QPushButton::clicked, this, ui::slot([this] { gravar(); }));
    // Drops what was typed: after Alterar the record is read again, and after Cadastrar id_ is 0,
    // so carrega shows a default record.
    connect(cancelar_, &QPushButton::clicked, this, ui::slot([this] {
                edita(false);
                carrega(id_);
            }));
    mostra();
    carrega(relatorio_->count() ? relatorio_->itemData(0).toInt() : 0);
    edita(false);
    resize(720, 480);
}

void TGeradorRelNovoForm::mostra()
{
    relatorio_->clear();
    try {
        for (const RelatorioUsuario& r : relatorios_usuario(DM->Database, DM->empresa()))
            relatorio_->addItem(r.nome, r.id);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}

// Only a positive id is looked up. With 0, a report not found or an error, the fields take a
// default RelatorioUsuario and lido_ is left without a value.
void TGeradorRelNovoForm::carrega(int id)
{
    std::optional<RelatorioUsuario> r;
    try {
        if (id > 0)
            r = relatorio_usuario(DM->Database, DM->empresa(), id);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
    const RelatorioUsuario v = r.value_or(RelatorioUsuario{});
    lido_ = r;
    id_ = v.id;
    nome_->setText(v.nome);
    // indexOf gives -1 for a group not in the list, which max turns into 0, the first group.
    grupo_->setCurrentIndex(std::max(0, int(grupos_relatorio().indexOf(v.grupo))));
    pdata1_->setChecked(v.pdata1);
    pdata2_->setChecked(v.pdata2);
    pfiltro_->setChecked(v.pfiltro);
    comando_->setPlainText(v.comando);
    if (const int i = relatorio_->findData(id_); i >= 0)
        relatorio_->setCurrentIndex(i);
}

// With sim the fields, Gravar and Cancelar are enabled and the selector and the other three
// buttons disabled; without it, the reverse. The user therefore cannot pick another report while
// one is being edited.
void TGeradorRelNovoForm::edita(bool sim)
{
    for (QWidget* w : std::initializer_list<QWidget*>{nome_, grupo_, pdata1_, pdata2_, pfiltro_, comando_, gravar_, cancelar_})
        w->setEnabled(sim);
    for (QWidget* w : std::initializer_list<QWidget*>{relatorio_, cadastrar_, alterar_, excluir_})
        w->setEnabled(!sim);
    if (sim)
        nome_->setFocus();
}

void TGeradorRelNovoForm::cadastrar()
{
    // 0 marks a record not stored yet; gravar passes it on as the id.
    id_ = 0;
    nome_->clear();
    grupo_->setCurrentIndex(0);
    for (QCheckBox* c : {pdata1_, pdata2_, pfiltro_})
        c->setChecked(false);
    comando_->clear();
    edita(true);
}

void TGeradorRelNovoForm::alterar()
{
    if (id_ > 0)
        edita(true);
}

void TGeradorRelNovoForm::excluir()
{
    if (id_ <= 0)
        return;
    if (ui::show({SN("Deseja excluir o registro selecionado?"), SN("Excluir"), ui::Icon::Warning, ui::Buttons::YesNo}) != ui::Answer::Yes)
        return;
    try {
        exclui_relatorio_usuario(DM->Database, id_);
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    // The deleted report is no longer there to show, so the first one left in the combo is loaded,
    // or id 0 when the list is empty.
    mostra();
    carrega(relatorio_->count() ? relatorio_->itemData(0).toInt() : 0);
}

void TGeradorRelNovoForm::gravar()
{
    RelatorioUsuario r;
    r.id = id_;
    r.nome = nome_->text();
    r.grupo = grupo_->currentText();
    r.comando = comando_->toPlainText();
    r.pdata1 = pdata1_->isChecked();
    r.pdata2 = pdata2_->isChecked();
    r.pfiltro = pfiltro_->isChecked();
    try {
        grava_relatorio_usuario(DM->Database, r, lido_, DM->empresa());
    } catch (const db::Error& e) {
        ui::erro(e.message());
        // The form stays in editing mode with what was typed, so the user can correct it and save
        // again.
        return;
    }
    edita(false);
    // The list is refilled before carrega, which looks for r.id among its items and could not
    // select a report the combo did not yet hold.
    mostra();
    carrega(r.id);
}
