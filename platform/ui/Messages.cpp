/*
 * Shows the program's message boxes and modal dialogs through two replaceable functions. show()
 * and execDialog() call whatever their seam currently holds: by default realBox, which builds a
 * QMessageBox and turns the clicked button into an Answer, or the dialog's own exec(). The set
 * functions swap that target for the whole process, so a replacement stays in force for every
 * later caller until it is set again.
 */
#include "platform/ui/Messages.h"

#include "platform/ui/Seam.h"

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>

namespace ui {

namespace {
Answer realBox(const Message& m)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(m.title);
    box.setText(m.text);
    switch (m.icon) {
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Error: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::None: break;
    }
    // a short text would leave the box narrower than its title and the frame's buttons, and the
    // window frame would cut the title
    if (auto* grade = qobject_cast<QGridLayout*>(box.layout()))
        grade->addItem(new QSpacerItem(box.fontMetrics().horizontalAdvance(m.title) + 140, 0, QSizePolicy::Minimum,
                                       QSizePolicy::Fixed),
                       grade->rowCount(), 0, 1, grade->columnCount());
    QPushButton* ok = nullptr; QPushButton* yes = nullptr; QPushButton* no = nullptr; QPushButton* cancel = nullptr;
    switch (m.buttons) {
    case Buttons::Ok:
        ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        break;
    case Buttons::OkCancel:
        ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        cancel = box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
        break;
    // Adds only "Cancelar" here, then shares "Sim", "Não" and the default button choice with
    // YesNo.
    case Buttons::YesNoCancel:
        cancel = box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
        [[fallthrough]];
    case Buttons::YesNo:
        yes = box.addButton(QStringLiteral("Sim"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("Não"), QMessageBox::NoRole);
        box.setDefaultButton(m.naoPadrao ? no : yes);
        break;
    }
    box.exec();
    QAbstractButton* b = box.clickedButton();
    // Buttons the set lacks stay null, so without the test on b a null clickedButton() would equal
    // the null `yes` of an Ok box and answer Yes.
    if (b && b == yes) return Answer::Yes;
    if (b && b == no) return Answer::No;
    if (b && b == ok) return Answer::Ok;
    if (b && b == cancel) return Answer::Cancel;
    // With no click recorded, YesNo answers No, so pergunta() gives false; the other sets answer
    // Cancel, even Ok, which has no such button.
    return m.buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
}

Seam<Answer(const Message&)>& boxes()
{
    // Built on the first call, so it is ready even for a caller running during static
    // initialisation.
    static Seam<Answer(const Message&)> s(realBox);
    return s;
}
Seam<int(QDialog&)>& dialogs()
{
    static Seam<int(QDialog&)> s([](QDialog& d) { return d.exec(); });
    return s;
}
} // namespace

Answer show(const Message& m) { return boxes()(m); }
MessageHandler setMessageHandler(MessageHandler h) { return boxes().set(std::move(h)); }
int execDialog(QDialog& dialog) { return dialogs()(dialog); }
DialogHandler setDialogHandler(DialogHandler h) { return dialogs().set(std::move(h)); }

} // namespace ui
