#pragma once

#include "platform/ui/EditorDocumento.h"
#include "service_orders/editor/abre_os.h"
#include "registries/clientes/BuscaCliForm.h"
#include "registries/fornecedores/BuscaForneForm.h"
#include "registries/funcionarios/BuscaFuncForm.h"
#include "registries/produtos/busca/BuscaProdForm.h"
#include "registries/servicos/BuscaServForm.h"
#include "service_orders/busca/BuscaOSForm.h"
#include "service_orders/os/ordens.h"
#include "platform/ui/Campos.h"

#include <array>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
namespace ui { class CampoBusca; class GradeEditavel; }

// "Ordem de Serviço": the editor of one service order, its header on four pages with the product,
// service, outsourced and hour lines. The order is a value in memory from opening to "Gravar";
// "Cancelar" and closing drop it. An existing order's row stays locked while the window is open.
class TCadOSForm : public ui::EditorDocumento,
                   public RecebeCliente,
                   public RecebeFuncionario,
                   public RecebeProdutoEscolhido,
                   public RecebeServico,
                   public RecebeFornecedor,
                   public RecebeEquipamento
{
    Q_OBJECT
public:
    // The opener's prepared order: a new one (nova_os) or one loaded (carrega_os).
    TCadOSForm(std::unique_ptr<os::Documento> doc, QWidget* parent = nullptr);
    ~TCadOSForm() override;

    os::Documento& documento() { return *doc_; }
    ui::GradeEditavel* grade(os::Grade g) const { return grades_[size_t(g)]; }
    QPushButton* botaoGravar() const { return gravar_; }
    QPushButton* botaoHistoricos() const { return historicos_; }
    QLineEdit* campoCodigo() const { return codigo_; }
    ui::Campos& campos() { return campos_; }
    // Whether the save took the order (the window then closes).
    bool gravado() const { return gravado_; }

    void gravar();
    // "Retirar ..." of a grid (R6).
    void retirar(os::Grade g);
    // "Lançar nos serviços executados".
    void lancarHoras();
    void historicosOS();
    // "Dados": the client editor on the stored client of the typed code.
    void dadosCliente();

    // receivers of the lookups
    void recebe_cliente(const ClienteBusca& c) override;
    void recebe_funcionario(int id, const QString& nome, int tipo) override;
    void recebe_produto(const ProdutoEscolhido& p, const TBuscaProdForm& busca) override;
    void recebe_servico(const ServicoEscolhido& s) override;
    void recebe_fornecedor(const QString& cod, const QString& razao) override;
    bool editandoOS() const override;
    void recebe_equipamento(const EquipamentoEscolhido& e) override;
    void recebe_descricao_equipamento(const QString& descricao) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void monta();
    QWidget* pagina1();
    QWidget* pagina2();
    QWidget* pagina3();
    QWidget* pagina4();
    void aplicaConfiguracoes();
    void trava();
    void travaLinhas();
    void erro(const db::Error& e);
    // The controls into the order, a rule, the order back into the controls.
    void sincroniza(const std::function<void(db::Record&)>& regra);
    void somaItens();
    void somaTerceirizados();
    void somaHoras();
    void linhaAlterada(os::Grade g, int linha, const QString& campo);
    void incluiPorCodigo();
    void marcaSaiu();
    void serieSaiu();
    void horaSaiu(QLineEdit* e);
    void prazoMudou();
    void dataPrazoSaiu();
    void deslocamento();

    std::unique_ptr<os::Documento> doc_;
    os::ConfigOS cfg_;
    std::unique_ptr<os::TravaOS> trava_;
    ui::Campos campos_;
    QTabWidget* paginas_ = nullptr;
    std::array<ui::GradeEditavel*, 4> grades_{};
    std::array<QPushButton*, 4> retirar_{};
    ui::CampoBusca* cliente_ = nullptr;
    ui::CampoBusca* vendedor_ = nullptr;
    ui::CampoBusca* tecnico_ = nullptr;
    QLineEdit* codigo_ = nullptr;
    QComboBox* modoCodigo_ = nullptr;
    QPushButton* gravar_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    QPushButton* imagens_ = nullptr;
    QPushButton* historicos_ = nullptr;
    QPushButton* equipCliente_ = nullptr;
    QLabel* anotacoes_ = nullptr;
    QGroupBox* adicionais_ = nullptr;
    QGroupBox* horas_ = nullptr;
    QVBoxLayout* lado_ = nullptr; // the right column of page 1
    QGroupBox* orcamento_ = nullptr;
    std::array<QString, 3> tabProd_, tabServ_;
    QString marcaPerguntada_;
    int linhaBusca_ = -1; // the grid line a lookup fills
    bool travado_ = false;
    bool gravado_ = false;
    bool mostrado_ = false;
};

// "Históricos da OS": the order's status history and its registration and web stamps.
class TOSHistoricosForm : public QDialog
{
    Q_OBJECT
public:
    TOSHistoricosForm(const std::vector<QVariantMap>& historicos, const db::Record& ordem, QWidget* parent = nullptr);
};

// The openers: a new order with the settings' defaults (and the client of the client list when
// given), or a stored order. Show the editor modally.
std::unique_ptr<os::Documento> prepara_nova_os(const QString& codcli = QString(), const QString& razao = QString());

