#pragma once

#include "platform/ui/EditorDocumento.h"
#include "registries/fornecedores/BuscaForneForm.h"
#include "registries/funcionarios/BuscaFuncForm.h"
#include "registries/produtos/busca/BuscaProdForm.h"
#include "registries/servicos/BuscaServForm.h"
#include "service_orders/os/ordens.h"

#include <QObject>
#include <array>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;
namespace ui { class Campos; class GradeEditavel; class LinhaEntrada; }

// What the parts of the service order's window share: the order being edited, the settings and
// the header's field mapper (the grids read the price tables from it).
struct ContextoOS
{
    ui::EditorDocumento& janela;
    os::Documento& doc;
    const os::ConfigOS& cfg;
    ui::Campos& campos;
    std::array<QString, 3> tabProd, tabServ; // the price tables' names
};

// The four line grids of the service order (products, services, outsourced, hours) with their
// removal buttons and the code entry above the products: each cell runs the order's line rules
// (linhas_os.h, ordens.h), each lookup fills its own grid's line. `mudou` says which grid's lines
// changed so the window sums them.
class GradesOS : public QObject,
                 public RecebeProdutoEscolhido,
                 public RecebeServico,
                 public RecebeFornecedor,
                 public RecebeFuncionario
{
    Q_OBJECT
public:
    explicit GradesOS(ContextoOS& c);
    ~GradesOS() override;

    ui::GradeEditavel* grade(os::Grade g) const { return grades_[size_t(g)]; }
    QPushButton* botaoRetirar(os::Grade g) const { return retirar_[size_t(g)]; }
    QPushButton* botaoLancar() const { return lancar_; }
    ui::LinhaEntrada* entrada() const { return entrada_; }
    QLineEdit* campoCodigo() const;
    QComboBox* modoCodigo() const { return modoCodigo_; }

    // The grids show the order's lines (the kit's) as rows; a row appended by Down or by hand
    // becomes the order's empty line here.
    void leLinhas();
    // Lines may be added and removed (the window's save is open).
    std::function<bool()> podeAlterar = [] { return true; };

    // "qtde*código" by bar code or reference (a lot-controlled product gives its refused line).
    void incluiPorCodigo();
    // "Retirar ..." after the question; a line written off in the manual mode stays.
    void retirar(os::Grade g);
    // The line of the worked hours appended to the services.
    void lancaHoras(const QString& horatotal, const money::Decimal& valor);
    // The order locked elsewhere or concluded: no entry, no removal, only the remarks typed.
    void travaLinhas();
    // Without the right to see values: the prices and totals of products and services hidden.
    void escondeValores();
    // No date cell left open with a date its rule refuses (said, the focus back in it).
    bool confere();

    void recebe_produto(const ProdutoEscolhido& p, const TBuscaProdForm& busca) override;
    void recebe_servico(const ServicoEscolhido& s) override;
    void recebe_fornecedor(const QString& cod, const QString& razao) override;
    void recebe_funcionario(int id, const QString& nome, int tipo) override;

Q_SIGNALS:
    void mudou(os::Grade g);

private:
    void montaItens();
    void montaTerceirizados();
    void montaHoras();
    void busca(os::Grade g, int linha, const QString& campo);
    void linhaAlterada(os::Grade g, int linha, const QString& campo);
    void recusaBaixada(); // a written-off line is not taken away
    documentos::Linha& linha(os::Grade g, int i);
    void mostra(os::Grade g);
    void mostra(os::Grade g, int i, const documentos::Linha& l); // the line taken and shown
    QString tabela(os::Grade g) const;

    ContextoOS& c_;
    std::array<ui::GradeEditavel*, 4> grades_{};
    std::array<QPushButton*, 4> retirar_{};
    QPushButton* lancar_ = nullptr;
    ui::LinhaEntrada* entrada_ = nullptr;
    QComboBox* modoCodigo_ = nullptr;
    os::Grade buscaGrade_ = os::Grade::Produtos; // the grid whose line a lookup fills
    int buscaLinha_ = -1;
};
