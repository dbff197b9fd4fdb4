#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

// Shows a product's picture (IMAGEM + IMAGEMEXT in the settings' picture folder) scaled into the
// box, or clears the box when the product has none or its file is gone.
void mostra_imagem_produto(QLabel* caixa, const QString& imagem, const QString& extensao);

// "Consulta de Produtos": the description, brand, location, stock and prices of one active product
// of the company, found by bar code, code or reference; Enter shows it and leaves the text
// selected for the next scan.
class TConsultaProdForm : public QDialog
{
    Q_OBJECT
public:
    explicit TConsultaProdForm(QWidget* parent = nullptr);

    // Looks up the text of the box by the chosen criterion (nothing when the box is empty).
    void consulta();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void mostra(const QVariantMap& produto);

    QComboBox* criterio_;
    QLineEdit* texto_;
    QLabel *descricao_, *marca_, *localizacao_, *saldo_, *imagem_;
    QLabel *tabela_[3], *preco_[3];
};
