#pragma once

#include "platform/ui/EditorDocumento.h"
#include "quotes/orcamentos/orcamentos.h"

class ItensOrcamento;
class ServicosOrcamento;
class QTabWidget;
namespace ui {
class BlocoTotais;
}

// ":: Orçamento": one quote kept as a value (orcamentos::Orcamento) from opening to "Gravar";
// "Cancelar" and the close box drop it, so nothing of it reaches the database before the save.
// Built on the document kit: its header a table of the kit's fields, its lines the kit's entry
// rows, its totals the kit's blocks, its save the kit's failed-save path.
class TCadOrcamentoForm : public ui::EditorDocumento
{
    Q_OBJECT
public:
    explicit TCadOrcamentoForm(QWidget* parent = nullptr);
    ~TCadOrcamentoForm() override;

    // A new quote (with the client when opened from the client list) or a stored one; false
    // when that one is gone.
    void novo(const QString& idcliente = {}, const QString& nomecli = {});
    bool abre(const QVariant& id);

    bool gravar();
    void cancelar();
    void recalcular();
    void estimar();
    void calcularGerencia();
    // F9 and F10, behind the manager password.
    void mostraLucro();
    void mostraCustoItem();
    // "Histórico de Compras" (false) and F1 (true, searching the current product line's code).
    void historicoCompras(bool doProduto);
    bool clienteDigitado();
    bool vendedorDigitado(); // false when the code typed finds nobody

    const orcamentos::Orcamento& orcamento() const { return o_; }
    orcamentos::Orcamento& orcamento() { return o_; }
    ItensOrcamento* itens() const { return itens_; }
    ServicosOrcamento* servicos() const { return servicos_; }
    void mostra();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void monta();
    void liga();
    bool leCabecalho();
    void mostraTotais();
    void totalDigitado(const QString& chave);
    void tabelaMudou();
    bool gerencia();
    void poeCliente(const QVariantMap& c);

    orcamentos::ConfigOrcamento cfg_ = orcamentos::ConfigOrcamento::atual();
    orcamentos::Orcamento o_;
    QString tabelaLinhas_; // the product table in force
    bool numeroDigitado_ = false;
    bool pronto_ = false;
    QTabWidget* abas_;
    ItensOrcamento* itens_;
    ServicosOrcamento* servicos_;
    ui::BlocoTotais *resumo_, *totais_, *gerencia_;
};
