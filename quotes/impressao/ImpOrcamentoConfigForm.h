#pragma once

#include "quotes/impressao/impressao_orcamento.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

// "Configurações de Impressão": the model of the quote's printout (the two A4 layouts, the coupon
// and the user's templates), its titles and switches, read from config.ini [orcamento] when shown
// and written back however it closes.
class TImpOrcamentoConfigForm : public QDialog
{
    Q_OBJECT
public:
    TImpOrcamentoConfigForm(const QVariant& idorcamento, const QString& pastaPrograma, QWidget* parent = nullptr);

    orcimp::Opcoes opcoes() const;
    void poe(const orcimp::Opcoes& o);
    // "Imprimir": by the chosen model, then closes.
    void imprimir();
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void modeloMudou();
    QString configIni() const;

    QVariant id_;
    QString pasta_;
    QLineEdit *titulo_, *tituloItens_, *tituloServicos_, *tituloObs_;
    struct Caixas
    {
        QCheckBox *cod, *un, *unitario, *qtde, *total, *totalg;
    } itens_{}, servicos_{};
    QCheckBox *rgIe_, *totais_, *assCliente_, *assEmitente_;
    QComboBox *intro_, *obs_, *modelo_;
    bool lido_ = false;
};
