#pragma once

#include "platform/ui/Campos.h"
#include "platform/ui/EditorDocumento.h"
#include "service_orders/editor/GradesOS.h"
#include "service_orders/editor/OSHistoricosForm.h"
#include "service_orders/editor/PaginasOS.h"
#include "service_orders/editor/abre_os.h"
#include "service_orders/os/ordens.h"

#include <memory>
#include <optional>

class QPushButton;
class QLabel;
class QTabWidget;

// "Ordem de Serviço": the editor of one service order, its header on four pages with the product,
// service, outsourced and hour lines. The order is a value in memory from opening to "Gravar";
// "Cancelar" and closing drop it. An existing order's row stays locked while the window is open.
// The pages are laid out by PaginasOS, the lines kept by GradesOS; this class holds the window's
// behaviour: sums, save, lock.
class TCadOSForm : public ui::EditorDocumento
{
    Q_OBJECT
public:
    // The opener's prepared order: a new one (nova_os) or one loaded (carrega_os). `consulta`: a
    // stored order only shown (mostra_os): "Gravar" and the removals off and the save refused.
    TCadOSForm(std::unique_ptr<os::Documento> doc, QWidget* parent = nullptr, bool consulta = false);
    ~TCadOSForm() override;

    os::Documento& documento() { return *doc_; }
    ui::GradeEditavel* grade(os::Grade g) const { return grades_->grade(g); }
    QPushButton* botaoGravar() const { return gravar_; }
    QPushButton* botaoHistoricos() const { return historicos_; }
    QLineEdit* campoCodigo() const { return grades_->campoCodigo(); }
    ui::Campos& campos() { return campos_; }
    // Whether the save took the order (the window then closes).
    bool gravado() const { return gravado_; }

    void gravar();
    // "Retirar ..." of a grid (R6).
    void retirar(os::Grade g) { grades_->retirar(g); }
    // "Lançar nos serviços executados".
    void lancarHoras();
    void historicosOS();
    // "Dados": the client editor on the stored client of the typed code.
    void dadosCliente() { paginas_->dadosCliente(); }

protected:
    void showEvent(QShowEvent* e) override;
    bool alterado() override;

private:
    void monta();
    void aplicaConfiguracoes();
    void trava();
    void travaLinhas();
    void erro(const db::Error& e);
    // The sums of a grid's lines into the order and back into the controls.
    // The totals of the lines of `g` into the order; `avisa` off: a total past the limit is left
    // to the save's refusal.
    void soma(os::Grade g, bool avisa = true);

    std::unique_ptr<os::Documento> doc_;
    os::ConfigOS cfg_;
    std::unique_ptr<os::TravaOS> trava_;
    ui::Campos campos_;
    std::optional<ContextoOS> contexto_;
    GradesOS* grades_ = nullptr;
    PaginasOS* paginas_ = nullptr;
    QTabWidget* abas_ = nullptr;
    QPushButton* gravar_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    QPushButton* imagens_ = nullptr;
    QPushButton* historicos_ = nullptr;
    QLabel* anotacoes_ = nullptr;
    const bool consulta_;
    bool gravado_ = false;
    bool mostrado_ = false;
    // A stored order as it was shown: its header as the save would write it, and its lines.
    struct Retrato
    {
        std::optional<db::Record> cab;
        std::vector<QVariantMap> linhas[4];
        QStringList extras;
    };
    Retrato retrato();
    std::optional<Retrato> aberto_;
};

// The openers: a new order with the settings' defaults (and the client of the client list when
// given), or a stored order. Show the editor modally.
std::unique_ptr<os::Documento> prepara_nova_os(const QString& codcli = QString(), const QString& razao = QString());
