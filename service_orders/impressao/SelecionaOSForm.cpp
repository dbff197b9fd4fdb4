/*
 * Asks for two order numbers and previews them as the halves of one sheet. A caller may fill both
 * fields through setNumero and set imprivalores before showing the dialog. imprimir() then looks
 * each number up on its own, so one half can print while the other has no order.
 */
#include "service_orders/impressao/SelecionaOSForm.h"

#include "core/DM.h"
#include "platform/db/Error.h"
#include "platform/report/PreviewDialog.h"
#include "platform/ui/Messages.h"
#include "service_orders/impressao/impressao_os.h"

#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSelecionaOSForm::TSelecionaOSForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SelecionaOSForm"));
    setWindowTitle(QStringLiteral("Selecionar Ordem de Serviço"));
    auto* l = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    superior_ = new QLineEdit(this);
    superior_->setObjectName(QStringLiteral("ed_superior"));
    inferior_ = new QLineEdit(this);
    inferior_->setObjectName(QStringLiteral("ed_inferior"));
    for (QLineEdit* e : {superior_, inferior_})
        e->setMaxLength(20);
    f->addRow(QStringLiteral("Nº da OS - via Superior"), superior_);
    f->addRow(QStringLiteral("Nº da OS - via Inferior"), inferior_);
    l->addLayout(f);
    l->addWidget(new QLabel(QStringLiteral("Neste modelo de Ordem de Serviço você poderá tanto\nimprimir uma OS em 2 vias como imprimir 2 OSs em\numa mesma folha."), this));
    auto* b = new QPushButton(QStringLiteral("Imprimir OS"), this);
    b->setObjectName(QStringLiteral("bt_imprimir"));
    l->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this] { imprimir(); });
}

// Filling both halves with one number makes two copies the default; changing either field gives
// two different orders.
void TSelecionaOSForm::setNumero(const QString& nordem)
{
    superior_->setText(nordem);
    inferior_->setText(nordem);
}

void TSelecionaOSForm::imprimir()
{
    const QString a = superior_->text().trimmed(), b = inferior_->text().trimmed();
    // With both fields blank there is nothing to print; a single blank one does not stop the
    // sheet.
    if (a.isEmpty() && b.isEmpty())
        return;
    try {
        // an order without a client name leaves its half empty
        auto le = [](const QString& n) -> std::optional<osimp::Ordem> {
            auto o = osimp::le_ordem_numero(DM->Database, DM->empresa(), n);
            if (o && o->o("NOMECLIENTE").isEmpty())
                return std::nullopt;
            return o;
        };
        const auto os1 = le(a), os2 = le(b);
        const osimp::Config c = osimp::Config::atual(DM->Database, DM->empresa());
        const QString logo = c.s(QStringLiteral("LOGOREL"));
        const QImage img = !logo.isEmpty() && QFile::exists(logo) ? QImage(logo) : QImage();
        // An order not found goes in as a null pointer, with its typed number still passed beside
        // it. The pointers refer to the locals os1 and os2, which live until this block ends.
        report::PreviewDialog d(osimp::duas_ordens(os1 ? &*os1 : nullptr, os2 ? &*os2 : nullptr, a, b, c, imprivalores, img), this);
        ui::execDialog(d);
    } catch (const db::Error& e) {
        // The error is shown and the dialog stays, so the numbers can be corrected and tried
        // again.
        ui::erro(e.message());
    }
}
