#pragma once

#include "quotes/consignacao/nfe_consignacao.h"

#include <QDialog>

class QComboBox;

// "Selecionar Certificado": the issuer profile of the company, then "Gerar NF-e" writes a draft
// NF-e of the consignment of the kind the caller set (`tipo`: "remessa", "venda" or "dev"). The
// dialog stays open: each click writes another draft.
class TGeraNfConsigForm : public QDialog
{
    Q_OBJECT
public:
    explicit TGeraNfConsigForm(QWidget* parent = nullptr);

    QString tipo;       // set by the caller
    QVariant idconsig;  // the list's current consignment

    void gerar();

private:
    QComboBox* emitente_;
};
