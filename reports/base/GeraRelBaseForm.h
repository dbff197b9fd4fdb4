#pragma once

#include "core/Telas.h"
#include "platform/db/Consulta.h"
#include "platform/report/Document.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QSet>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QButtonGroup;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class TRelBaseForm;
namespace ui { class DateEdit; }
namespace db { class Query; }

// The employee lookup of the registries as the report dialogs use it: asked with the dialog's
// tag ("relcli", ...), it gives the chosen employee's id and name; false when none was chosen.
using BuscaFuncionarioRel = std::function<bool(QWidget* parent, const QString& tag, int& id, QString& nome)>;
// Installed by the registries when the employee lookup exists; returns the previous one.
BuscaFuncionarioRel define_busca_funcionario_rel(BuscaFuncionarioRel busca);

// The parameter dialog every fixed report derives from: the company filter (ids and their
// names), the title, the member's filters, "Ordenar por", "Gerar" and "Fechar".
class TGeraRelBaseForm : public QDialog, public telas::RecebeEmpresa
{
    Q_OBJECT
public:
    TGeraRelBaseForm(const QString& caption, const QString& titulo, QWidget* parent = nullptr);
    ~TGeraRelBaseForm() override;

    // What the opener sets: the current company's id and name (no lookup of the name).
    void defineEmpresa(int id, const QString& nome) override;
    // The filter as typed: one or more ids separated by commas, with their names.
    void defineEmpresa(const QString& ids, const QString& nomes);

    // "Gerar": builds the member's statement, runs it, lays the member's layout out under the
    // title and the company line and previews it. False when the company list is malformed, a date
    // is typed wrong or the run failed (the box was shown).
    bool gerar();

    // The company ids of the filter box; none when it is empty, nullopt when malformed.
    std::optional<QList<int>> empresas() const;

public Q_SLOTS:
    // Leaving the company box or Enter in it: the names of the listed companies.
    void atualizaNomesEmpresas();

protected:
    // What a member gives the run: the statement of its typed filter as its rules file builds it
    // from the member's controls (none for a member whose monta reads its rows through its rules)...
    virtual db::Consulta consulta() const { return {}; }
    // ...and the layout that prints it, with the member's options set.
    virtual std::unique_ptr<TRelBaseForm> relatorio() const = 0;
    // Lays the open statement's rows out; members whose captions come from the rows read them here.
    virtual report::Document monta(TRelBaseForm& rel, db::Query& q) const;
    // A member's own required filters: false after saying what is missing.
    virtual bool confere() { return true; }
    // For a member whose figures carry a balance from before the period: false, after saying so,
    // when the period starts after it ends.
    static bool periodoEmOrdem(const QDate& de, const QDate& ate);

    // A member's filter value with the companies and the order already filled in.
    template <class Filtro>
    Filtro filtro() const
    {
        Filtro f;
        f.empresas = empresas().value_or(QList<int>{});
        f.ordem = ordem();
        return f;
    }
    // The chosen item of a list whose first item ("Todos", or blank) means no filter; empty then.
    static QString escolha(const QComboBox* lista);

    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

    // The member's filters go into this grid of the group box "Filtros".
    QGridLayout* filtros() const { return filtros_; }
    // "Ordenar por": the member's items, one chosen; ordem() is the chosen item's index.
    void defineOrdens(const QStringList& itens, int padrao);
    int ordem() const;
    // Members that let a restricted user choose other companies switch the lock off.
    void setTravaEmpresa(bool trava) { trava_ = trava; }
    // "Gerar" stays disabled while the member's preview is open.
    void setGerarDesligadoNaPrevia(bool desliga) { desligaNaPrevia_ = desliga; }
    // A member whose report has a fixed title shows no title box; `titulo` is printed.
    void semTitulo(const QString& titulo);
    // An employee id box and its read-only name box (Enter looks the name up or opens the lookup);
    // the name is shown when the id is one of the current company's employees whose role
    // column (VENDEDOR, TECNICO) holds "Sim".
    void ligaFuncionario(QLineEdit* id, QLineEdit* nome, const QString& tag,
                         const QString& papel = QStringLiteral("VENDEDOR"));

    // The seller filter in that row of the grid: the id box "Vendedor" and the name box beside
    // it, linked as ligaFuncionario links them under `tag`; the id box.
    QLineEdit* vendedor(int linha, const QString& tag, const QString& nomeId = QStringLiteral("sEdit5"),
                        const QString& nomeNome = QStringLiteral("sEdit6"));
    // The id typed in an id box; none when it is empty or not a number.
    static std::optional<qlonglong> idDe(const QLineEdit* id);
    // Reads every row of the open statement, lets `antes` set the captions that come from them
    // (totals) and lays them out.
    using AntesDeMontar = std::function<void(const QStringList& colunas, const std::vector<QVariantList>& linhas)>;
    static report::Document comLinhas(TRelBaseForm& rel, db::Query& q, const AntesDeMontar& antes);

    // Filter controls with their label, placed in the "Filtros" grid.
    QComboBox* lista(const QString& rotulo, const QStringList& itens, int padrao, const QString& nome, int linha, int coluna = 0);
    QLineEdit* texto(const QString& rotulo, const QString& nome, int linha, int coluna = 0);
    // The two date boxes of a range ("sDateEdit1" à "sDateEdit2"), from that cell over `colunas`.
    // `rotulos`: "Período Inicial:" and "Período Final:" before the dates, in place of "à" between them.
    void periodo(ui::DateEdit*& de, ui::DateEdit*& ate, int linha, int coluna, int colunas, bool rotulos = false);

    QGroupBox* grupoFiltros;

private:
    void gera();
    void funcionarioEnter(QLineEdit* id, QLineEdit* nome, const QString& tag, const QString& papel);
    void mostraEmpresaInvalida() const;

    QLineEdit* empresa_;      // the company ids, separated by commas
    QLineEdit* nomesEmpresa_; // their names
    QLineEdit* titulo_;
    QLabel* rotuloTitulo_;
    QGroupBox* grupoOrdem_;
    QSet<QObject*> numericas_;
    QGridLayout* filtros_;
    QGridLayout* ordens_;
    QButtonGroup* botoesOrdem_;
    bool trava_ = true;
    bool desligaNaPrevia_ = false;
};
