#pragma once

#include "platform/money/Dinheiro.h"
#include "platform/ui/Grade.h"
#include "platform/ui/Permissoes.h"

#include <QDate>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QPushButton;
class QToolButton;
class QButtonGroup;
class QGroupBox;
class QTreeWidget;
class QVBoxLayout;

namespace db { class Database; }

namespace ui {

class DateEdit;
class MoneyEdit;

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
//
// What a list declares, all optional: its rights (setPermissoes; "Exportar" is the base's own
// button, shown once the list names its workbook), a status choice (setSituacoes) and a period
// (setPeriodo) that search on a click, money totals in the footer (setTotais, summed in cents
// over the rows the search read, no statement of their own), grouping by a heading's right-click
// (setAgrupaveis: group rows with the totals' sums; editing, search and export off until
// "Desagrupar") and the colour of each row (corLinha).
class ListaFrame : public QWidget
{
    Q_OBJECT
public:
    using Acao = ui::Acao;
    // The date filter as chosen: `tipo` 0 is the first kind ("Nenhum"), no period.
    struct Periodo
    {
        int tipo = 0;
        QDate inicio, fim;
        bool ativo() const { return tipo > 0; }
    };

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
    // "Exportar": checks the right, searches first when so declared, then exportarPlanilha().
    virtual void exportar();

    // The rights as declared; an action refused here does nothing, whatever its button shows.
    bool pode(Acao a) const { return permissoes_.pode(a); }

    Periodo periodo() const;
    void setPeriodoAtual(int tipo, const QDate& inicio, const QDate& fim);
    // The status chosen: 0 is the first choice (every status).
    int situacao() const;
    QString textoSituacao() const;
    void setSituacao(int i);
    // The footer total of a column of setTotais, in cents, of the last search.
    money::Centavos total(const QString& campo) const;

    // Groups the listed rows by a column (an index of the column list); false when that column
    // may not group. desagrupa() shows the grid again with its saved layout.
    bool agrupa(int campo);
    void desagrupa();
    bool agrupado() const { return campoAgrupado_ >= 0; }
    int campoAgrupado() const { return campoAgrupado_; }
    void expandeGrupos();
    void recolheGrupos();
    QTreeWidget* grupos() const { return arvore_; }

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
    // The list brought to front by its command: the search text takes the focus, or, in a list
    // that shows none, the grid (the groups' tree while grouped).
    void focaPesquisa();
    // The company changed: a list already laid out takes the new company's criteria, filters
    // and headers at once; one never shown does it at its first show.
    void refazLayout();

protected:
    // The statement of the current criterion, text and filters, without ORDER BY.
    virtual db::Consulta consulta(int criterio, const QString& texto) = 0;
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
    // Called after every search and every tick: the subclass enables its buttons of ticked rows.
    virtual void marcasMudaram() {}
    // After the rows shown were replaced (a search, a row added by its editor).
    virtual void linhasMudaram() {}
    // Grouping began or ended: the subclass turns its own buttons off or back on.
    virtual void agrupamentoMudou(bool agrupado) { Q_UNUSED(agrupado); }
    // The search refused before it ran (a bad period): shows why; false stops it.
    virtual bool confereFiltros();
    // Called the first time the list is shown, after its column layout was restored: the
    // subclass refills its criteria and filters.
    virtual void preparaLayout() {}
    // Rows whose status column holds the inactive value are grey.
    virtual QColor corLinha(const QVariantMap& linha) const;

    void setTabela(const QString& tabela, const QString& campoId);
    void setCampoDescricao(const QString& campo) { campoDescricao_ = campo.toUpper(); }
    void setCampoStatus(const QString& campo, const QString& inativo = QStringLiteral("Inativo"));
    void setCriterios(const QStringList& criterios, int atual = 0);
    void setGuarda(db::Guarda g) { guarda_ = std::move(g); }
    void setNomePlanilha(const QString& nome) { nomePlanilha_ = nome; }
    // Shows the base's "Exportar" (a list may give it a menu); with `pesquisaAntes` a list never
    // searched searches before it exports.
    void setExportar(bool pesquisaAntes = false);
    void setPermissoes(Permissoes p);
    // "por Status": the choices, the first listing every status; a click searches.
    void setSituacoes(const QStringList& situacoes, int atual = 0, const QString& titulo = QStringLiteral("por Status"));
    // "por Data": the kinds of date, the first meaning none; the two dates are enabled only
    // with another kind.
    void setPeriodo(const QStringList& tipos);
    // The footer: money columns (field, caption) summed over each search's rows.
    void setTotais(const std::vector<std::pair<QString, QString>>& campos);
    // The footer box of a total (null when the column has none).
    MoneyEdit* caixaDoTotal(const QString& campo) const;
    // The columns a heading's right-click may group by.
    void setAgrupaveis(std::vector<int> campos);
    void aplicaPermissoes();
    // "Qtde. de Registros" after a search of the subclass's own.
    void contaLinhas();
    void showEvent(QShowEvent* e) override;

    QHBoxLayout* topo() const { return topo_; }
    QHBoxLayout* filtros() const { return filtros_; }
    // The second row of filters (status, period), and the footer beside the totals.
    QHBoxLayout* filtros2() const { return filtros2_; }
    QHBoxLayout* rodape() const { return rodape_; }
    // The grid's row: a side panel goes after the grid.
    QHBoxLayout* meio() const { return meio_; }

    db::Database& db_;
    QComboBox* criterio_;
    QLineEdit* texto_;
    QPushButton* pesquisar_;
    QCheckBox* inativos_;
    QPushButton* cadastrar_;
    QPushButton* alterar_;
    QPushButton* excluir_;
    QPushButton* exportar_;
    QToolButton* colunas_;
    QLabel* qtde_;
    Grade* grade_;

private:
    void abrePainelColunas();
    void gravaPainelColunas();
    QVariant idDaLinha(int i) const;
    void somaTotais();
    void montaGrupos();
    void habilitaAgrupamento();
    void cliqueDireitoCabecalho(const QPoint& p);

    QHBoxLayout* topo_;
    QHBoxLayout* filtros_;
    QHBoxLayout* filtros2_;
    QHBoxLayout* rodape_;
    QHBoxLayout* meio_;
    QGroupBox* caixaSituacao_ = nullptr;
    QButtonGroup* situacoes_ = nullptr;
    QGroupBox* caixaData_ = nullptr;
    QButtonGroup* tiposData_ = nullptr;
    DateEdit* dataInicial_ = nullptr;
    DateEdit* dataFinal_ = nullptr;
    std::vector<std::pair<QString, MoneyEdit*>> totais_;
    std::vector<money::Centavos> somas_;
    std::vector<int> agrupaveis_;
    int campoAgrupado_ = -1;
    QWidget* barraGrupo_;
    QPushButton* desagrupar_;
    QToolButton* expandir_;
    QToolButton* recolher_;
    QLabel* agrupadoPor_;
    QTreeWidget* arvore_;
    Permissoes permissoes_;
    QFrame* painelColunas_;
    QListWidget* listaColunas_;
    db::Guarda guarda_;
    QString tabela_, campoId_, campoDescricao_, campoStatus_, valorInativo_;
    QString nomePlanilha_;
    bool layoutPronto_ = false;
    bool pesquisado_ = false;
    bool pesquisaAntesDeExportar_ = false;
};

} // namespace ui
