/*
 * Lets the user edit the CONFIGCLI row of the current company: ten captions and three switches
 * stored as 1 or 2. The constructor registers each box with `campos_` under its column name, hands
 * the page to the base editor and fills the boxes from the row. salva writes the row, and gravado
 * then has the settings reopened. DM must exist before the form is created, since the base class
 * is already given a row read through it.
 */
#include "core/configuracoes/ConfigCliForm.h"

#include "core/DM.h"
#include "core/configuracoes/configuracoes.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

TConfigCliForm::TConfigCliForm(QWidget* parent)
    : ui::EditorRegistro(configuracoes::linha_configcli(DM->Database, DM->empresa()), parent)
{
    setObjectName(QStringLiteral("ConfigCliForm"));
    setWindowTitle(QStringLiteral("Configurações Clientes"));
    auto* corpo = new QWidget(this);
    auto* form = new QFormLayout(corpo);
    // The label is padded but the column is not: n = 3 shows "Campo 03" and edits CAMPO3.
    for (int n = 1; n <= 10; ++n)
        form->addRow(QStringLiteral("Campo %1").arg(n, 2, 10, QLatin1Char('0')), campos_.texto(QStringLiteral("CAMPO%1").arg(n), 50));
    form->addRow(campos_.marca(QStringLiteral("VISIVELCAMPOS"), QStringLiteral("Mostrar aba de campos extras no cadastro."), ui::Marca::UmDois));
    form->addRow(campos_.marca(QStringLiteral("VISIVELCONTRATO"), QStringLiteral("Mostrar aba de contrato no cadastro."), ui::Marca::UmDois));
    form->addRow(campos_.marca(QStringLiteral("VISIVELEQUIP"), QStringLiteral("Mostrar aba de equipamentos no cadastro."), ui::Marca::UmDois));
    // the client editor shows these tabs unless told 2
    for (const char* c : {"VISIVELCAMPOS", "VISIVELCONTRATO", "VISIVELEQUIP"})
        campos_.vazioComo(QString::fromLatin1(c), 1);
    monta(corpo);
    botaoGravar_->setText(QStringLiteral("Gravar"));
    if (auto* b = findChild<QPushButton*>(QStringLiteral("bt_cancelar")))
        b->setText(QStringLiteral("Cancelar"));
    // Filling comes last, when the boxes are registered and the values for empty columns are set.
    campos_.poe(registro_);
}

void TConfigCliForm::salva(db::Record& registro)
{
    configuracoes::grava_configcli(DM->Database, registro, DM->empresa());
}

void TConfigCliForm::gravado()
{
    configuracoes::reabre_configuracoes();
}
