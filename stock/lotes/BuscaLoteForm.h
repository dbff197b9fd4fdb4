#pragma once

#include "platform/ui/BuscaDialog.h"

#include <functional>

class QPushButton;

// "Localizar Lote": the lots a caller may assign, by its mode `origem` ("venda", "producao1",
// "producao2", "producao3", "compra"); the balance modes list the lots where the product `nprod`
// has more than 0.01 left. "Selecionar" hands the lot's number to the calling dialog.
class TBuscaLoteForm : public ui::BuscaDialog
{
    Q_OBJECT
public:
    TBuscaLoteForm(const QString& nprod, const QString& origem, std::function<void(const QString&)> recebe,
                   QWidget* parent = nullptr);

    QString nprod;
    QString origem;
    // "Cadastrar" (a new lot in the lot editor) is hidden unless the caller shows it.
    QPushButton* cadastrar() const { return cadastrar_; }
    void ocultaQuantidade() { grade_->setCampoVisivel(4, false); }

protected:
    db::Consulta consulta(int criterio, const QString& texto) override;
    bool entrega(const QVariantMap& linha) override;
    void showEvent(QShowEvent* e) override;

private:
    std::function<void(const QString&)> recebe_;
    QPushButton* cadastrar_;
    bool aberto_ = false;
};
