#pragma once

#include "platform/db/Record.h"
#include "platform/ui/Campos.h"

#include <QObject>
#include <functional>
#include <optional>
#include <vector>

class QPushButton;
class QTableWidget;
class QWidget;

namespace ui {

struct ColunaGrade
{
    QString coluna;
    QString titulo;
    int casas = 2; // decimals a number of the column is shown with
};

// Rows that belong to a parent (a client's contracts, an order's lines) or the rows of a small
// register: a grid of the rows, the edit controls of one row (its field mapper) and the buttons
// "Cadastrar", "Alterar", "Excluir" (list state) and "Gravar"/"Cancelar" (edit state). In the
// list state the grid and the three list buttons are enabled and the edit controls disabled;
// the edit state is the reverse. Double-clicking a row presses "Alterar". The form lays the
// pieces out and gives what is its own through the callbacks; the statements are its rules'.
class EditorLinhas : public QObject
{
    Q_OBJECT
public:
    struct Acoes
    {
        // The rows to show, with their column names (reads the rules).
        std::function<std::vector<db::Row>(QStringList& colunas)> linhas;
        // The values a new row starts with; false when no row may be added now (it says why).
        std::function<bool(db::Record&)> novo;
        // Saves the row the controls were written into; a db::Error keeps the edit state.
        std::function<void(db::Record&)> grava;
        // Deletes the loaded row.
        std::function<void(db::Record&)> exclui;
        // The question asked before deleting row `linha`: empty asks nothing, nullopt refuses
        // (the callback said why).
        std::function<std::optional<QString>(int linha)> pergunta;
        // Checks before saving besides the mapper's own; false keeps the edit state.
        std::function<bool()> confere;
        // Told after every switch between the list and the edit state.
        std::function<void(bool editando)> estado;
    };

    // Texts: "Gravar"/"Cancelar" buttons named bt_<prefixo>gravar/cancelar; Icones: the two
    // caption-less confirm and cancel buttons named bt_<prefixo>confirmar/cancelar.
    enum class Botoes { Textos, Icones };

    // `pai` holds the pieces; `registro` is a record of the rows' table.
    EditorLinhas(QWidget* pai, db::Record registro, const QString& prefixo, std::vector<ColunaGrade> colunas,
                 Botoes botoes = Botoes::Textos);

    Acoes acoes;
    Campos& campos() { return campos_; }
    QTableWidget* grade() const { return grade_; }
    // Once the edit controls are made: the columns edited in a number box widen to their widest
    // figure (pagina() and the list dialog call it).
    void figurasInteiras();
    // The five buttons in a row, the list buttons first.
    QWidget* barra() const { return barra_; }
    QPushButton* botaoCadastrar() const { return cadastrar_; }
    QPushButton* botaoGravar() const { return gravar_; }
    QPushButton* botaoCancelar() const { return cancelar_; }
    // A page of the grid over the buttons over `edicao`.
    QWidget* pagina(QWidget* edicao);
    // Widgets enabled with the edit controls besides those of the mapper (file buttons ...).
    void incluiNaEdicao(QWidget* w) { extras_.push_back(w); }
    // Where the focus goes on "Cadastrar" and "Alterar" (default: the first control).
    void focoAoEditar(QWidget* cadastrar, QWidget* alterar);
    // The rows are shown, never changed: "Cadastrar", "Alterar" (a double click too) and "Excluir"
    // are off.
    void apenasLeitura();

    bool editando() const { return editando_; }
    const db::Record& registro() const { return reg_; }
    int atual() const;
    QVariant valor(int linha, const QString& coluna) const;
    int quantas() const { return int(linhas_.size()); }

public Q_SLOTS:
    // Reads the rows again, keeping `manter` (an id) or the current row current.
    void carrega(const QVariant& manter = QVariant());
    void cadastrar();
    void alterar();
    void excluir();
    // True when the row was saved.
    bool gravar();
    void cancelar();
    // Leaves the edit state without saving (the window is closing).
    void abandona();

private:
    void mostra();
    void muda(bool editando);

    db::Record reg_;
    Campos campos_;
    std::vector<ColunaGrade> colunas_;
    QTableWidget* grade_;
    QWidget* barra_;
    QPushButton *cadastrar_, *alterar_, *excluir_, *gravar_, *cancelar_;
    std::vector<QWidget*> extras_;
    QWidget* focoCadastrar_ = nullptr;
    QWidget* focoAlterar_ = nullptr;
    QStringList nomes_;
    std::vector<db::Row> linhas_;
    bool editando_ = false;
    bool leitura_ = false;
};

} // namespace ui
