#pragma once

#include "service_orders/nfe/emissao_nfe.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
namespace ui { class DateEdit; class MoneyEdit; }

// "Exportar p/ NFe": the chosen service orders become draft NF-e or NFS-e for the outside
// invoicing programs. Each confirmed "Emitir" is a whole emission; the dialog stays open for
// another, and "Fechar Janela" writes nothing.
class TOSNFeForm : public QDialog
{
    Q_OBJECT
public:
    TOSNFeForm(const osnfe::Abertura& origem, QWidget* parent = nullptr);

    void emitir();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void naturezaMudou(const QString& texto);
    void metodoMudou();
    osnfe::Emissao emissao() const;

    osnfe::Abertura origem_;
    std::vector<int> idsEmitentes_;
    QListWidget* ordens_;
    QLineEdit *codCli_, *nomeCli_, *cfop_;
    ui::MoneyEdit *totalServicos_, *totalPecas_, *total_;
    QComboBox *emitente_, *natureza_, *formaPagto_, *situacao_;
    QButtonGroup *metodo_, *itens_;
    QGroupBox* grupoItens_;
    QCheckBox *preenche_, *mudaSituacao_, *receber_;
    ui::DateEdit* vencimento_;
};
