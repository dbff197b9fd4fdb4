#pragma once

#include "platform/ui/EditorRegistro.h"
#include "service_orders/recargas/recargas.h"

class QLineEdit;
class QPushButton;

namespace ui { class CampoBusca; }

// "Recarga de Cartucho": one refill, numbered at its first save.
class TCadRecargaForm : public ui::EditorRegistro
{
    Q_OBJECT
public:
    // id 0: a new refill with today and the opening status.
    explicit TCadRecargaForm(const QVariant& idrecarga, QWidget* parent = nullptr);

    // "Histórico de Recargas" is enabled when the cartridge number has saved refills.
    void habilita_historico();
    void historico();
    // "Dados": the client editor on the typed client; its save is off without CAD_CLI_ALT.
    void dadosCliente();

protected:
    void salva(db::Record& r) override;
    void showEvent(QShowEvent* e) override;

private:
    recargas::ConfigRecarga cfg_;
    QLineEdit* cartucho_;
    QLineEdit* solicitante_;
    ui::CampoBusca* cliente_;
    QPushButton* historico_;
};
