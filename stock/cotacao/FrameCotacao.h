#pragma once

#include "platform/ui/ListaFrame.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
namespace ui { class DateEdit; }

// "Cotação p/ Compra": the purchase quotations tab. Searches the company's quotations by date of
// issue, number, header supplier and status; opens them in the editor, prints and e-mails them
// and turns one into a purchase order, each action finding the selected quotation again first.
class TFrameCotacao : public ui::ListaFrame
{
    Q_OBJECT
public:
    explicit TFrameCotacao(QWidget* parent = nullptr);

    void imprimir();
    void enviarEmail();
    void transformar(); // "Transformar em Pedido de Compra"

protected:
    db::Consulta consulta(int criterio, const QString& texto) override;
    void novo() override;
    void edita(const QVariant& id) override;
    bool confirmaExclusao(const QVariantMap& registro) override;
    void exclui(const QVariant& id) override;
    QColor corLinha(const QVariantMap& linha) const override;

private:
    QVariant localizaSelecionada();

    ui::DateEdit *inicio_, *fim_;
    QLineEdit *numero_, *fornecedor_;
    QRadioButton *todos_, *pendente_, *concluido_;
    QPushButton *imprimir_, *email_, *transformar_;
};
