#pragma once

#include "reports/base/GeraRelBaseForm.h"
#include "reports/comissao/comissao.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QListWidget;

// What the sales and service-order commission dialogs share: the seller and technician pairs,
// "Origem Relatório" locking "Origem Comissão" on "Funcionário", the item sources switching the
// technician pair off, the period and the checks before a run. The service orders add the status
// list of every company.
class TGeraRelComissaoBase : public TGeraRelBaseForm
{
    Q_OBJECT
public:
    using TGeraRelBaseForm::TGeraRelBaseForm;

protected:
    struct Tags
    {
        QString vendedor, tecnico;
    };
    // "Vendedor" (tx_id_func, tx_nome_func) and "Técnico" (tx_id_func2, tx_nome_func2) from that
    // row of the filter grid: Enter on an id shows its name when the id is one of the current
    // company's sellers (technicians), Enter on an empty id opens the lookup under the tag; typing
    // in an id forgets the name, so the name shown is always the id's.
    void funcionarios(int linha, const Tags& tags);
    // "por Data" ... "a", both today.
    void datas(int linha);
    // "Origem Relatório" and "Origem Comissão" side by side in that row; the second radio of the
    // first locks the second group on its first item, any item but the first of the second group
    // switches the technician pair off.
    void origens(int linha, const QStringList& relatorio, const QStringList& comissao, const QString& nomeComissao);
    // The status list with "Marcar / Desmarcar Tudo" in that cell, filled with every company's
    // statuses when shown.
    void situacoes(int linha, int coluna, int linhas);

    int origemRelatorio() const;
    int origemComissao() const;

    // Whose commission: the pair whose name is filled; false after saying that neither or both are.
    bool confereFuncionario();
    bool confereData(const QString& texto) const;
    // The typed filter of the run, with the chosen employee and the period.
    template <class F>
    F filtroComissao() const
    {
        auto f = filtro<F>();
        preenche(f);
        return f;
    }
    void preenche(FiltroComissao& f) const;
    QStringList situacoesMarcadas() const;
    PapelComissao papel() const;
    QString nomeFuncionario() const;
    ui::DateEdit* de_ = nullptr;
    ui::DateEdit* ate_ = nullptr;

    void showEvent(QShowEvent* e) override;

private:
    void ajusta();

    QLineEdit* idVendedor_ = nullptr;
    QLineEdit* nomeVendedor_ = nullptr;
    QLineEdit* idTecnico_ = nullptr;
    QLineEdit* nomeTecnico_ = nullptr;
    QButtonGroup* relatorio_ = nullptr;
    QButtonGroup* comissao_ = nullptr;
    QGroupBox* grupoComissao_ = nullptr;
    QListWidget* situacoes_ = nullptr;
    QCheckBox* todas_ = nullptr;
};
