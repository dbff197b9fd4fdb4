/*
 * Collects one serial number for each unit that entered and stores them all in one call. The base
 * dialog supplies the grid and the "Gravar" button; this one adds a box above the grid that can
 * fill the serial column by prefix and counter or with one repeated text. Saving asks for
 * confirmation, reads the grid back and closes the dialog only after the write succeeded.
 */
#include "stock/seriais/SerieEntradaForm.h"

#include "platform/db/Error.h"
#include "platform/ui/Messages.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TSerieEntradaForm::TSerieEntradaForm(db::Database& db, const MovimentoGravado& mov, const std::vector<UnidadeSerie>& unidades,
                                     QWidget* parent)
    : TSerieForm(db, mov, unidades, parent)
{
    setObjectName(QStringLiteral("SerieEntradaForm"));
    auto* grupo = new QGroupBox(QStringLiteral("Gerar número de serie automaticamente"), this);
    auto* form = new QFormLayout(grupo);
    prefixo_ = new QLineEdit(grupo);
    prefixo_->setObjectName(QStringLiteral("ed_prefixo"));
    inicio_ = new QSpinBox(grupo);
    inicio_->setObjectName(QStringLiteral("ed_inicio"));
    inicio_->setRange(1, 999999999);
    digitos_ = new QSpinBox(grupo);
    digitos_->setObjectName(QStringLiteral("ed_digitos"));
    digitos_->setRange(1, 50);
    todos_ = new QLineEdit(grupo);
    todos_->setObjectName(QStringLiteral("ed_todos"));
    todos_->setMaxLength(50);
    auto* gerar = new QPushButton(QStringLiteral("Gerar"), grupo);
    gerar->setObjectName(QStringLiteral("bt_gerar"));
    // Keeps Enter in one of the fields from pressing the button and overwriting serials already
    // typed.
    gerar->setAutoDefault(false);
    form->addRow(QStringLiteral("Prefixo:"), prefixo_);
    form->addRow(QStringLiteral("Iniciar em:"), inicio_);
    form->addRow(QStringLiteral("Qtde de dígitos:"), digitos_);
    form->addRow(QStringLiteral("Usar todos o número de serie:"), todos_);
    form->addRow(QString(), gerar);
    // The base constructor has already put the grid and the button row in this layout; index 0
    // places the box above them.
    layout_->insertWidget(0, grupo);
    connect(gerar, &QPushButton::clicked, this, &TSerieEntradaForm::gera);
    connect(gravar_, &QPushButton::clicked, this, &TSerieEntradaForm::grava);
    resize(500, 560);
}

void TSerieEntradaForm::gera()
{
    // A prefix takes precedence over the common serial, and with both empty the grid stays as it
    // is. Either way every row is overwritten, typed ones included. The generator gets the unit's
    // position counted from 1, so the first row passes 1.
    if (!prefixo_->text().isEmpty()) {
        for (int i = 0; i < unidades(); ++i)
            defineSerial(i, serial_gerado(prefixo_->text(), inicio_->value(), digitos_->value(), i + 1));
    } else if (!todos_->text().isEmpty()) {
        for (int i = 0; i < unidades(); ++i)
            defineSerial(i, todos_->text());
    }
}

void TSerieEntradaForm::grava()
{
    if (ui::show({QStringLiteral("Confirma entrada dos seriais no estoque?"), QStringLiteral("ATENÇÃO"), ui::Icon::Warning,
                  ui::Buttons::YesNo})
        != ui::Answer::Yes)
        return;
    std::vector<UnidadeSerie> u;
    // Cells of the grid have no length limit, so each serial is cut to 50 characters here, the
    // same limit as the "ed_todos" field.
    for (int i = 0; i < unidades(); ++i)
        u.push_back({codigo(i), {}, serial(i).left(50)});
    try {
        grava_seriais_entrada(db_, mov_, u);
    } catch (const db::Error& e) {
        ui::erro(e.message()); // nothing was kept: the user can save again
        return;
    }
    termina();
}

void abre_series_entrada(db::Database& db, const MovimentoGravado& mov, const FonteSeries& fonte, QWidget* pai)
{
    const std::vector<UnidadeSerie> u = unidades_serie(db, mov.empresa, fonte);
    // With no units there is nothing to fill in, and the dialog is not shown.
    if (u.empty())
        return;
    TSerieEntradaForm f(db, mov, u, pai);
    ui::execDialog(f);
}
