#pragma once

#include "core/Telas.h"
#include "registries/produtos/clone/clonagem.h"

#include <QDialog>
#include <vector>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

// "Clonagem de produtos entre empresas": copies the ticked products of the current company into
// another company, leaving or updating those the destination already has.
class TProdCloneForm : public QDialog, public telas::RecebeEmpresa
{
    Q_OBJECT
public:
    explicit TProdCloneForm(QWidget* parent = nullptr);

    // The origin: the company the main window works on; its products fill the grid.
    void defineEmpresa(int id, const QString& nome) override;

    // The destination's name from its id (leaving the box or Enter in it).
    void buscaDestino();
    void marcaTodos(bool marcar);
    void grava();

private:
    void carrega();
    bool marcada(int linha) const;
    void pinta(int linha);

    std::vector<ProdutoClonavel> produtos_; // row i of the grid
    bool ocupado_ = false;
    int carregada_ = -1; // the company whose products the grid lists
    QLineEdit *origem_, *nomeOrigem_, *destino_, *nomeDestino_;
    QButtonGroup* modo_;
    QTableWidget* grade_;
    QPushButton* todos_;
    QProgressBar* barra_;
    QLabel* progresso_;
};
