#pragma once

#include "reports/base/GeraRelBaseForm.h"
#include "reports/os/relatorios_os.h"

class QCheckBox;
class QListWidget;

// What the service-order report dialogs share: the current company's status check list with
// "Marcar / Desmarcar Tudo", the "por Data" kinds that enable the two dates, and the seller and
// technician pairs.
class TGeraRelOSBaseForm : public TGeraRelBaseForm
{
    Q_OBJECT
public:
    using TGeraRelBaseForm::TGeraRelBaseForm;

protected:
    void showEvent(QShowEvent* e) override;

    // The check list and its "Marcar / Desmarcar Tudo" in the filter grid, from that cell down.
    void situacoes(int linha, int coluna, int linhas);
    // "por Data" with its kinds (Nenhum first) and the two dates, which start today, disabled.
    void datas(const QStringList& tipos, int linha, int coluna, int colunas);
    // "Vendedor" (tag "relos") and "Técnico" (tag "relos2"), an id and a name each.
    void funcionarios(int linha);
    // The filters these controls set, over the companies and the order.
    template <class Filtro>
    Filtro filtroOS() const
    {
        auto f = filtro<Filtro>();
        preenche(f);
        return f;
    }
    DataOS dataEscolhida() const;
    ui::DateEdit* de_ = nullptr;
    ui::DateEdit* ate_ = nullptr;

private:
    void preenche(FiltroOS& f) const;

    QListWidget* situacoes_ = nullptr;
    QCheckBox* todas_ = nullptr;
    QButtonGroup* datas_ = nullptr;
    QLineEdit* vendedor_ = nullptr;
    QLineEdit* tecnico_ = nullptr;
};
