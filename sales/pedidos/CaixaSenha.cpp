#include "sales/pedidos/CaixaSenha.h"

#include "platform/ui/Messages.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

bool caixa_senha(const QString& titulo, const QString& prompt, QString& valor, QWidget* pai)
{
    QDialog d(pai);
    d.setObjectName(QStringLiteral("caixa_senha"));
    d.setWindowTitle(titulo);
    auto* l = new QVBoxLayout(&d);
    auto* texto = new QLabel(prompt, &d);
    texto->setObjectName(QStringLiteral("lbPrompt"));
    texto->setWordWrap(true);
    auto* ed = new QLineEdit(&d);
    ed->setObjectName(QStringLiteral("edSenha"));
    ed->setEchoMode(QLineEdit::Password);
    ed->setMaxLength(255);
    ed->setText(valor);
    ed->selectAll();
    auto* bt = new QPushButton(QStringLiteral("Confirmar"), &d);
    bt->setObjectName(QStringLiteral("btConfirmar"));
    bt->setDefault(true);
    bt->setAutoDefault(true);
    QObject::connect(bt, &QPushButton::clicked, &d, &QDialog::accept);
    l->addWidget(texto);
    l->addWidget(ed);
    l->addWidget(bt, 0, Qt::AlignHCenter);
    texto->setMaximumWidth(330);
    d.setFixedWidth(360);
    if (ui::execDialog(d) != QDialog::Accepted)
        return false;
    valor = ed->text();
    return true;
}
