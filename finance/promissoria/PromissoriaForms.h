#pragma once

#include "finance/promissoria/promissoria.h"

#include <QDialog>

class QLineEdit;

namespace ui {
class DateEdit;
class MoneyEdit;
} // namespace ui

// "Nota Promissória" and "Duplicata Mercantil": the fields pre-filled from a receivable, free to
// change; "Gerar" previews the printout. Nothing is written.
class NotaPromissoriaForm : public QDialog
{
    Q_OBJECT
public:
    NotaPromissoriaForm(const promissoria::NotaPromissoria& n, QWidget* parent = nullptr);
    promissoria::NotaPromissoria nota() const;
    void gerar();

private:
    ui::DateEdit *emissao_, *vencimento_;
    ui::MoneyEdit* valor_;
    QLineEdit *documento_, *credor_, *cpfCredor_, *pagavel_, *emitente_, *cpfEmitente_, *endereco_, *obs_;
};

class DuplicataMercForm : public QDialog
{
    Q_OBJECT
public:
    DuplicataMercForm(const promissoria::Duplicata& d, QWidget* parent = nullptr);
    promissoria::Duplicata duplicata() const;
    void gerar();

private:
    promissoria::Duplicata d_;
    ui::DateEdit *emissao_, *vencimento_;
    ui::MoneyEdit *valorFatura_, *valorDuplicata_;
    QLineEdit *fatura_, *numero_, *praca_, *sacado_;
};

#include "platform/ui/Seam.h"

// The preview of the printouts; tests take the document instead.
ui::Seam<void(QWidget*, const report::Document&)>& previa_instrumento();
void registra_telas_promissoria();
