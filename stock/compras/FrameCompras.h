#pragma once

#include "platform/ui/ListaFrame.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;

// "Pedidos de Compra": the purchases tab. Searches the company's orders, opens them in the
// editor and runs their delivery, invoicing, reopening and deletion, each after searching again
// and finding the selected order once more.
class TFrameCompras : public ui::ListaFrame
{
    Q_OBJECT
public:
    explicit TFrameCompras(QWidget* parent = nullptr);

    // "Novo - via XML NFe": a new order from a supplier's invoice file, selected in the list.
    void importarXml();
    void confirmarEntrega();
    void faturar();
    void estornarEntrega();
    void imprimir();
    void enviarEmail();
    void gerarEtiquetas();

protected:
    db::Consulta consulta(int criterio, const QString& texto) override;
    void novo() override;
    void edita(const QVariant& id) override;
    bool confirmaExclusao(const QVariantMap& registro) override;
    void exclui(const QVariant& id) override;
    QColor corLinha(const QVariantMap& linha) const override;

private:
    // Searches again and finds the selected order: its id, or nothing (and why, shown).
    QVariant localizaSelecionada();
    void depois(const QVariant& id);

    QCheckBox *pendente_, *entregue_, *faturado_;
    QLineEdit *fornecedor_, *nota_, *numero_;
    QPushButton *imprimir_, *email_, *xml_, *entrega_, *faturar_, *estornar_;
    QToolButton* outros_;
};
