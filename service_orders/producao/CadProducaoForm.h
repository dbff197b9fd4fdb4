#pragma once

#include "platform/ui/EditorDocumento.h"
#include "registries/produtos/busca/alvos_producao.h"
#include "service_orders/producao/producao.h"

#include <QDateTime>

class QPushButton;
class QTabWidget;
namespace ui { class BlocoTotais; class GradeEditavel; }

// "Ordem de Produção": one production order kept as a value (producao::Ordem) from the list's
// "Nova Produção" or "Alterar" to "Gravar"; "Cancelar" and closing drop it. A concluded order
// opens with saving and item changes off.
class TCadProducaoForm : public ui::EditorDocumento, public OrdemProducao
{
    Q_OBJECT
public:
    explicit TCadProducaoForm(producao::Ordem ordem, QWidget* parent = nullptr);

    // The actions of the buttons, for callers and tests.
    void localizar(bool acabados);
    void retirarProduto();
    void retirarTudo();
    void retirarOutro();
    void retirarHora();
    void incluirNasObservacoes();
    void lote(int tipo);
    void buscaPedido();
    void visualizarPedido();
    bool gravar();
    void cancelar();

    const producao::Ordem& ordem() const { return o_; }
    void mostra();

    // OrdemProducao: the picker's "Incluir".
    bool editando() const override { return emEdicao() && !concluida_; }
    ResultadoItem adiciona(const ProdutoEscolhido& p, documentos::Decimal& q, bool acabado, const Inclusao& inc) override;

private:
    QWidget* montaPrincipal();
    QWidget* montaMateriais();
    QWidget* montaOutros();
    QWidget* montaHoras();
    QPushButton* botao(QWidget* pai, const char* nome, const QString& texto, std::function<void()> acao);
    bool leCabecalho();
    void custos();
    void escolhe(const producao::ProdutoProducao& p, const documentos::Decimal& q);
    QString chave(const QString& nprod);
    std::optional<documentos::Decimal> pedeQtde(const documentos::Decimal& proposta, const QString& rotulo);

    producao::Ordem o_;
    bool concluida_ = false;
    QString mac_;
    QDateTime ultimaChave_;
    ui::BlocoTotais* custos_;
    ui::GradeEditavel* produtos_;
    ui::GradeEditavel* materiais_;
    ui::GradeEditavel* agrupado_;
    ui::GradeEditavel* outros_;
    ui::GradeEditavel* horas_;
    QTabWidget* abas_;
    QPushButton* gravar_;
};
