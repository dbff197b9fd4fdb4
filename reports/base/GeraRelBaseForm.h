#pragma once

#include "core/Telas.h"

#include <QDialog>
#include <QList>
#include <QSet>
#include <QVariantHash>
#include <functional>
#include <optional>

class QButtonGroup;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
namespace db { class Query; }
namespace ui { class DateEdit; }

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

    // "Gerar": builds the statement, lays the report out and previews it. False when the
    // company list is malformed, a date is typed wrong or the database refused the statement (the
    // box was shown).
    bool gerar();

    // The company ids of the filter box; none when it is empty, nullopt when malformed.
    std::optional<QList<int>> empresas() const;

public Q_SLOTS:
    // Leaving the company box or Enter in it: the names of the listed companies.
    void atualizaNomesEmpresas();

protected:
    // The member's run: statement, layout, captions, preview.
    virtual void gera() = 0;

    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

    // " and <coluna> in (:empresa1, ...)" with the ids bound into `params`; empty without ids.
    QString condicaoEmpresa(const QString& coluna, QVariantHash& params) const;
    // "EMPRESA: " line texts for the layout: the ids as typed and the names shown.
    QString idsEmpresa() const;
    QString nomesEmpresa() const;

    // The member's filters go into this grid of the group box "Filtros".
    QGridLayout* filtros() const { return filtros_; }
    // "Ordenar por": the member's items, one chosen; ordem() is the chosen item's index.
    void defineOrdens(const QStringList& itens, int padrao);
    int ordem() const;
    // Members that let a restricted user choose other companies switch the lock off.
    void setTravaEmpresa(bool trava) { trava_ = trava; }
    // An employee id box and its read-only name box (Enter looks the name up or opens the lookup);
    // the name is shown when the id is one of the current company's employees whose role
    // column (VENDEDOR, TECNICO) holds "Sim".
    void ligaFuncionario(QLineEdit* id, QLineEdit* nome, const QString& tag,
                         const QString& papel = QStringLiteral("VENDEDOR"));

    // Filter controls with their label, placed in the "Filtros" grid.
    QComboBox* lista(const QString& rotulo, const QStringList& itens, int padrao, const QString& nome, int linha, int coluna = 0);
    QLineEdit* texto(const QString& rotulo, const QString& nome, int linha, int coluna = 0);

    // The clauses of the frame's filters, each beginning with " and", values bound into `params`
    // under `param`; empty when the filter is not set.
    // A choice list whose first item ("Todos") means no condition: equality with the item.
    static QString condicaoLista(const QComboBox* lista, const QString& coluna, const QString& param, QVariantHash& params);
    // A free-text box: the column contains the trimmed text, case aside.
    static QString condicaoContem(const QLineEdit* caixa, const QString& coluna, const QString& param, QVariantHash& params);
    // A box compared as typed.
    static QString condicaoIgual(const QLineEdit* caixa, const QString& coluna, const QString& param, QVariantHash& params);
    // An id box: equality with the number.
    static QString condicaoId(const QLineEdit* caixa, const QString& coluna, const QString& param, QVariantHash& params);
    // A date range, set by its first date; an empty second date leaves it open above.
    static QString condicaoPeriodo(const ui::DateEdit* de, const ui::DateEdit* ate, const QString& coluna,
                                   const QString& param, QVariantHash& params);
    static void liga(db::Query& q, const QVariantHash& params);

    QLineEdit* sEdit1;
    QLineEdit* sEdit2;
    QLineEdit* sEdit7;
    QGroupBox* grupoFiltros;
    QGroupBox* sRadioGroup2;
    QPushButton* sBitBtn1;
    QPushButton* sBitBtn2;

private:
    void funcionarioEnter(QLineEdit* id, QLineEdit* nome, const QString& tag, const QString& papel);

    QSet<QObject*> numericas_;
    QGridLayout* filtros_;
    QGridLayout* ordens_;
    QButtonGroup* grupoOrdens_;
    bool trava_ = true;
};
