#pragma once

#include "registries/clientes/BuscaCliForm.h"
#include "service_orders/busca/BuscaOSForm.h"
#include "service_orders/editor/GradesOS.h"

#include <functional>

class QGroupBox;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
namespace db { class Record; }
namespace ui { class CampoBusca; }

// The service order's four pages laid out over the order: the header's fields from tables of the
// kit (ui::CampoCab) bound to the header's field mapper, the budget on the kit's totals block, the
// grids of GradesOS; the header's own lookups (client, seller, technician, equipment) and what
// leaving a header field does (brand, serial number, times, deadline, travel, discount).
class PaginasOS : public QObject, public RecebeCliente, public RecebeFuncionario, public RecebeEquipamento
{
    Q_OBJECT
public:
    PaginasOS(ContextoOS& c, GradesOS& grades, QTabWidget* paginas);

    ui::CampoBusca* cliente() const { return cliente_; }
    // The order's header from the controls (the mapper's columns, seller, technician, accounts).
    void grava(db::Record& o) const;
    // The settings and rights that show, hide or lock header fields.
    void aplica();
    // The controls into the order, a rule, the order back into the controls; a figure beyond the
    // exact range is said (unless `avisa` is off: the save says its own refusal) and left as typed
    // (the save refuses it).
    // Returns the refusal's text (empty: none).
    QString sincroniza(const std::function<void(db::Record&)>& regra, bool avisa = true);
    // For the save: "Km" or "Valor por KM" typed and not yet worked into the travel amount is
    // worked in now, without a message; the refusal's text, or empty.
    QString aplicaDigitado();
    // While the save runs (its messages taking the focus), leaving a total's box works nothing out.
    void silencia(bool s) { silencio_ = s; }
    // "Dados": the client editor on the stored client of the typed code, its save off without the
    // right to change clients.
    void dadosCliente();

    void recebe_cliente(const ClienteBusca& c) override;
    void recebe_funcionario(int id, const QString& nome, int tipo) override;
    bool editandoOS() const override;
    void recebe_equipamento(const EquipamentoEscolhido& e) override;
    void recebe_descricao_equipamento(const QString& descricao) override;

private:
    QWidget* informacoes();
    QWidget* orcamento();
    QWidget* itens();
    QWidget* outras();
    QWidget* terceirizados();
    QGroupBox* faturamento(const QString& titulo, const char* centro, const char* conta, const QString& tipo);
    void marcaSaiu();
    void serieSaiu();
    void horaSaiu(QLineEdit* e);
    void prazoMudou();
    void dataPrazoSaiu();
    QString deslocamento(bool avisa = true);
    template <class W = QWidget>
    W* controle(const char* coluna) const;

    ContextoOS& c_;
    GradesOS& grades_;
    ui::CampoBusca *cliente_ = nullptr, *vendedor_ = nullptr, *tecnico_ = nullptr;
    QPushButton* equipCliente_ = nullptr;
    QGroupBox *orcamento_ = nullptr, *horas_ = nullptr;
    QTabWidget* paginas_;
    QVBoxLayout* lado_ = nullptr; // the right column of page 1
    QString marcaPerguntada_;
    bool kmDigitado_ = false; // "Km" or "Valor por KM" typed since the travel amount was worked out
    bool silencio_ = false;
};
