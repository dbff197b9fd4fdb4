#pragma once

// How another feature opens "Envio de E-mail", without its form.

#include "core/email/email.h"

#include <QString>
#include <QStringList>

class QWidget;

// What the opener fills in before the dialog shows; empty texts leave the boxes empty.
struct EnvioEmail
{
    QString email;        // the recipient's address
    QString copia;        // a copy address
    QStringList copias;   // more copy addresses, after it
    QString destinatario; // the recipient's name
    QString assunto;
    email::Documento documento; // the printout to attach (empty `tipo`: none)
};

// Opens the dialog modally and frees it.
void abre_envio_email(const EnvioEmail& envio, QWidget* pai = nullptr);
