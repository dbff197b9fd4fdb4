/*
 * Edits a company's names and CNPJ on a record owned by the caller, which must outlive the dialog.
 * The constructor fills the fields from the row; gravar copies them back and stores the row
 * through grava_empresa. tipo is read only at that point, so it can be set after construction.
 */
#include "firmadmin/CadForm.h"

#include "firmadmin/empresas.h"
#include "platform/db/Error.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace firmadmin {

TCadForm::TCadForm(db::Database& db, db::Record& empresa, QWidget* parent)
    : QDialog(parent), db_(db), empresa_(empresa), campos_(this)
{
    setObjectName(QStringLiteral("CadForm"));
    setWindowTitle(QStringLiteral("Cadastro"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Razão Social:"), campos_.texto(QStringLiteral("RAZAO"), 100));
    form->addRow(QStringLiteral("CNPJ:"), campos_.texto(QStringLiteral("CNPJ"), 20));
    form->addRow(QStringLiteral("Fantasia:"), campos_.texto(QStringLiteral("NOMEFANTASIA"), 150));

    auto* gravar = ui::botao(this, QStringLiteral("sBitBtn1"), QStringLiteral("Gravar"));
    auto* cancelar = ui::botao(this, QStringLiteral("sBitBtn2"), QStringLiteral("Cancelar"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(gravar);
    botoes->addWidget(cancelar);
    auto* l = new QVBoxLayout(this);
    l->addLayout(form);
    l->addStretch();
    l->addLayout(botoes);
    resize(320, 136);

    campos_.poe(empresa_);
    connect(gravar, &QPushButton::clicked, this, &TCadForm::gravar);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TCadForm::gravar()
{
    // The caller's record takes the typed values before the save, so it still holds them in memory
    // when the save fails.
    campos_.grava(empresa_);
    try {
        grava_empresa(db_, empresa_, tipo == u"cad");
    } catch (const db::Error& e) {
        // The dialog stays open after an error, so the user can correct the data and press again.
        ui::erro(e.message());
        return;
    }
    accept();
}

} // namespace firmadmin
