#pragma once

#include "service_orders/sms/sms.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;

// "Envio de SMS": up to three mobile numbers and a message; each number opens the gateway's send
// address in the browser, "Saldo" its balance page, "Info" its answer codes.
class TOSSMSForm : public QDialog
{
    Q_OBJECT
public:
    TOSSMSForm(const ossms::Destino& destino, QWidget* parent = nullptr);

    void enviar();
    void saldo();

private:
    // false, with a message, when sms.ini names no gateway
    bool temHost();

    ossms::Conta conta_;
    std::array<QLineEdit*, 3> celulares_{};
    QPlainTextEdit* mensagem_;
};
