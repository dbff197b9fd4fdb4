#pragma once

#include "core/documentos/linhas.h"
#include "core/documentos/plano.h"

#include <QGroupBox>
#include <QWidget>
#include <map>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QSpinBox;
namespace ui {
class BlocoPlano;
class DateEdit;
}

// The parts of the purchase order's window that show a piece of the order: the selected line's
// conversion and cost panel and the instalments. They show the value they are given and hand back
// what was typed; the order's rules stay in compras.h.

// The line's conversion and cost: shown read-only, "Alterar Custos" opens its typed boxes,
// "Gravar Custos" hands back the line with what was typed.
class PainelCustosCompra : public QGroupBox
{
    Q_OBJECT
public:
    PainelCustosCompra(int casas, QWidget* parent);
    void mostra(const documentos::Linha* l); // none: empty
    void setEditando(bool sim);
    // The line with the typed factor, units, taxes and charges; nothing (after saying why) when
    // one of them cannot be kept.
    std::optional<documentos::Linha> le(const documentos::Linha& base) const;
    QPushButton* botaoEditar() const { return editar_; }
    QPushButton* botaoGravar() const { return gravar_; }

private:
    int casas_;
    std::map<QString, QWidget*> campos_;
    QPushButton *editar_, *gravar_;
};

// The instalments: the kit's plan block typed row by row (Down on the last row adds one, Delete
// removes it), "Gerar a Vista", "Gerar a Prazo" with its group (count, first due date, interval).
class PlanoCompra : public QWidget
{
    Q_OBJECT
public:
    explicit PlanoCompra(QWidget* parent);
    void mostra(const std::vector<documentos::Parcela>& plano);
    void setSomenteLeitura(bool sim);
    ui::BlocoPlano* bloco() const { return bloco_; }
    void abrePrazo();  // the group, the first due date today
    void fechaPrazo();

Q_SIGNALS:
    void aVista();
    void aPrazo();     // "Gerar a Prazo": the form recalculates, then abrePrazo
    void gerar(int n, const QDate& primeiro, int intervalo);
    void alteradas(const std::vector<documentos::Parcela>& plano); // the rows as typed

private:
    ui::BlocoPlano* bloco_;
    QPushButton *vista_, *prazo_;
    QGroupBox* grupo_;
    QSpinBox *qtde_, *intervalo_;
    ui::DateEdit* primeiro_;
    ui::MoneyEdit* total_; // "Total Parcelamento:", the sum of the rows as they stand
    void mostraTotal(const std::vector<documentos::Parcela>& plano);
};
