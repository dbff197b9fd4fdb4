#pragma once

#include "registries/produtos/edicao/edicao_produtos.h"

#include <QDialog>
#include <optional>
#include <vector>

class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableWidget;

// "Edição de Produtos": the company's active products in an editable grid; nothing is written
// until "Aplicar Alterações" writes the cells changed and adjusts the changed stock.
class TUpdateProdForm : public QDialog
{
    Q_OBJECT
public:
    explicit TUpdateProdForm(QWidget* parent = nullptr);

    // "Pesquisar", "Visualizar", "Aplicar Alterações".
    void pesquisa();
    void visualiza();
    void aplica();

    // Typing `texto` into an editable cell: recomputes the new price from a new margin and the
    // new margin from a new price.
    void digitado(int linha, int coluna, const QString& texto);

private:
    void montaGrade();
    void poeLinha(int linha, const QStringList& celulas);
    void celula(int linha, int coluna, const QString& texto);
    QString textoCelula(int linha, int coluna) const;
    double custo(int linha) const;
    void abreColunas();
    void gravaColunas();
    // The run over the rows read; nothing when it failed (said to the user), nothing kept.
    std::optional<AplicacaoEdicao> executa(const std::vector<AlteracaoProduto>& linhas);
    QStringList celulasLinha(int linha) const;
    // After a refused run: the products another terminal changed shown as they are now with what
    // was typed over them, those it deleted taken out of the grid.
    void releRecusados(const AplicacaoEdicao& r);

    int casas_ = 2;
    bool ocupado_ = false;
    std::vector<ProdutoEdicao> produtos_; // row i + 1 of the grid shows produtos_[i]
    std::vector<Digitadas> digitadas_;    // per row, the cell of each table's pair typed last
    QTableWidget* grade_;
    QComboBox* grupo_;
    QLineEdit* descricao_;
    QDoubleSpinBox* margem_;
    QComboBox* tabela_;
    QProgressBar* barra_;
    QLabel* progresso_;
    QFrame* colunas_;
    QListWidget* listaColunas_;
};
