#pragma once

#include "platform/ui/Grade.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace db { class Database; }

namespace ui {

// The list tab every registry and document list is built on: a top bar (navigator, "Cadastrar",
// "Alterar", "Excluir" and the subclass's own buttons), a search bar (criterion, text,
// "Pesquisar", "Visualizar Inativos", the subclass's filters, the column chooser, the row count)
// and the grid. It knows no tables' rules: the subclass gives the statements and the actions.
//
// A search runs only when asked and reads at most one row past the size guard's limit; a refused
// search leaves the grid empty. "Alterar" and "Excluir" remember the row's id in `codigo`, look
// the row up again, report "Registro não localizado!" when it is gone, and search again after
// the action, positioned on the same row. A row added through "Cadastrar" shows at once, also
// in a list never searched.
class ListaFrame : public QWidget
{
    Q_OBJECT
public:
    enum class Acao { Cadastrar, Alterar, Excluir, Exportar, Outros, Colunas };

    ListaFrame(db::Database& db, std::vector<Coluna> colunas, QWidget* parent = nullptr);
    ~ListaFrame() override;

    // The id of the row last selected.
    QVariant codigo;

    void pesquisar();
    void cadastrar();
    void alterar();
    void excluir();
    // Writes the visible columns of every row to a workbook the user names, then opens it.
    void exportarPlanilha();

    Grade* grade() const { return grade_; }
    int linhas() const { return grade_->linhas(); }
    const QVariantMap& linha(int i) const { return grade_->linha(i); }
    int linhaAtual() const { return grade_->linhaAtual(); }
    void setLinhaAtual(int i) { grade_->setLinhaAtual(i); }
    // The row of that id after a search; false (and nothing moved) when it is not listed.
    bool localiza(const QVariant& id);
    // Rows ticked in the tick-box column, in list order.
    std::vector<QVariantMap> marcados() const;
    bool inativos() const;
    int criterio() const;
    QString textoPesquisa() const;
    // The company changed: a list already laid out takes the new company's criteria, filters
    // and headers at once; one never shown does it at its first show.
    void refazLayout();

protected:
    // The statement of the current criterion, text and filters, without ORDER BY.
    virtual Consulta consulta(int criterio, const QString& texto) = 0;
    // "Cadastrar"; sets `codigo` to the new row's id when one was saved.
    virtual void novo() = 0;
    virtual void edita(const QVariant& id) = 0;    // "Alterar" on a row that still exists
    // The row as stored now; empty when another terminal removed it.
    virtual QVariantMap carrega(const QVariant& id);
    // The question before deleting (the default asks "Deseja excluir o registro selecionado?"
    // with the row's description); false leaves the row alone.
    virtual bool confirmaExclusao(const QVariantMap& registro);
    // Deletes the row, one unit of work.
    virtual void exclui(const QVariant& id);
    virtual bool permitido(Acao acao) const { Q_UNUSED(acao); return true; }
    // Called the first time the list is shown, after its column layout was restored: the
    // subclass refills its criteria and filters.
    virtual void preparaLayout() {}
    // Rows whose status column holds the inactive value are grey.
    virtual QColor corLinha(const QVariantMap& linha) const;

    void setTabela(const QString& tabela, const QString& campoId);
    void setCampoDescricao(const QString& campo) { campoDescricao_ = campo.toUpper(); }
    void setCampoStatus(const QString& campo, const QString& inativo = QStringLiteral("Inativo"));
    void setCriterios(const QStringList& criterios, int atual = 0);
    void setGuarda(Guarda g) { guarda_ = std::move(g); }
    void setNomePlanilha(const QString& nome) { nomePlanilha_ = nome; }
    void aplicaPermissoes();
    // "Qtde. de Registros" after a search of the subclass's own.
    void contaLinhas();
    void showEvent(QShowEvent* e) override;

    QHBoxLayout* topo() const { return topo_; }
    QHBoxLayout* filtros() const { return filtros_; }

    db::Database& db_;
    QComboBox* criterio_;
    QLineEdit* texto_;
    QPushButton* pesquisar_;
    QCheckBox* inativos_;
    QPushButton* cadastrar_;
    QPushButton* alterar_;
    QPushButton* excluir_;
    QToolButton* colunas_;
    QLabel* qtde_;
    Grade* grade_;

private:
    void abrePainelColunas();
    void gravaPainelColunas();
    QVariant idDaLinha(int i) const;

    QHBoxLayout* topo_;
    QHBoxLayout* filtros_;
    QFrame* painelColunas_;
    QListWidget* listaColunas_;
    Guarda guarda_;
    QString tabela_, campoId_, campoDescricao_, campoStatus_, valorInativo_;
    QString nomePlanilha_;
    bool layoutPronto_ = false;
    bool pesquisado_ = false;
};

} // namespace ui
