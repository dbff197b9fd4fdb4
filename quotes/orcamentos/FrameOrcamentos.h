#pragma once

#include "platform/ui/ListaFrame.h"
#include "quotes/orcamentos/orcamentos.h"

#include <optional>
#include <utility>

class QComboBox;
class QLineEdit;
class QPushButton;
namespace ui {
class MoneyEdit;
}

// The "Orçamentos" tab: the company's quotes by period, status, seller, client name and number,
// coloured by status with the total per status; new, change, delete and copy ("Espelhar
// Orçamento"). A search or a sort past the records' limit is refused and lists nothing; a sort by
// a column's heading leaves the status sums as they were. The printout and its e-mail come with the quote's printout.
class TFrameOrcamentos : public ui::ListaFrame
{
    Q_OBJECT
public:
    explicit TFrameOrcamentos(QWidget* parent = nullptr);

    orcamentos::Filtro filtro() const;
    void espelhar();
    // "Imprimir": the print dialog on the selected quote, read again; "Enviar por E-mail": the
    // e-mail dialog on the current row with the quote's A4 printout attached.
    void imprimir();
    void enviarEmail();
    ui::MoneyEdit* soma(int status) const { return somas_[size_t(status)]; }

protected:
    db::Consulta consulta(int criterio, const QString& texto) override;
    void novo() override;
    void edita(const QVariant& id) override;
    bool confirmaExclusao(const QVariantMap& registro) override;
    void exclui(const QVariant& id) override;
    void linhasMudaram() override;
    void preparaLayout() override;
    void showEvent(QShowEvent* e) override;
    QColor corLinha(const QVariantMap& linha) const override;

private:
    QPushButton *imprimir_, *email_;
    QComboBox* vendedor_;
    QLineEdit* cliente_;
    std::array<ui::MoneyEdit*, 4> somas_{};
    orcamentos::ConfigOrcamento cfg_;
    std::vector<orcamentos::TipoNumero> tiposCampo_; // the additional fields the number kinds offer
    bool recusada_ = false;                           // the size guard refused the last search
    std::optional<std::pair<int, bool>> ordem_;       // the grid's sort at the last search
};
