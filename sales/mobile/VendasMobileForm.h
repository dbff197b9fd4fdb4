#pragma once

#include <QDialog>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

// "Integração com Pedidos Mobile": sends clients, products, users and flex rows to the mobile
// ordering service and brings its orders in, each on a click.
class TVendasMobileForm : public QDialog
{
    Q_OBJECT
public:
    explicit TVendasMobileForm(QWidget* parent = nullptr);

    void exportar();
    void importar();

protected:
    void showEvent(QShowEvent* e) override;

private:
    // The checks and the question both actions share; the tenant, or null to stop.
    QVariant preambulo(const QString& pergunta);
    void registra(int linha, const QString& chave, const QString& texto);

    QCheckBox* clientes_;
    QCheckBox* produtos_;
    QCheckBox* usuarios_;
    QPlainTextEdit* memo_;
};
