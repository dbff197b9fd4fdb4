#pragma once

#include "service_orders/impressao/impressao_os.h"

#include <QDialog>

class QLineEdit;

// "Recibo de Ordem de Serviço": the receipt's texts, checked and edited before "Gerar" prints them
// with the order's lines. City and issuer are remembered in parametros.ini [recibo], written on
// every close.
class TReciboOS2Form : public QDialog
{
    Q_OBJECT
public:
    TReciboOS2Form(const osimp::Ordem& ordem, const QString& titulo, QWidget* parent = nullptr);

    osimp::Recibo recibo() const;
    void gerar();
    void done(int r) override;

private:
    void refazExtenso();

    osimp::Ordem ordem_;
    QLineEdit* pagador_;
    QLineEdit* valor_;
    QLineEdit* extenso_;
    QLineEdit* extenso2_;
    QLineEdit* correspondente_;
    QLineEdit* cidade_;
    QLineEdit* dia_;
    QLineEdit* mes_;
    QLineEdit* ano_;
    QLineEdit* titulo_;
    QLineEdit* emitente_;
};
