#pragma once

#include "registries/produtos/busca/busca_produtos.h"

// The picker's targets of the production editors (no widgets): finished products and other
// materials of a production order, and the raw materials of a product's composition. Both keep
// their lines in memory as the kit's lines until their own "Gravar".

// The production order being edited. Its own rules expand, round and price the lines.
class OrdemProducao
{
public:
    virtual ~OrdemProducao() = default;
    // The order's row is being inserted or edited.
    virtual bool editando() const = 0;
    // A finished product (`acabado`) or an other material, `q` of it; `q` comes back as the
    // quantity the order took (rounded up to the batch when the user agreed).
    virtual ResultadoItem adiciona(const ProdutoEscolhido& p, documentos::Decimal& q, bool acabado, const Inclusao& inc) = 0;
};

// "producao01" (finished products) or "producao02" (other materials) of a production order.
class AlvoProducao : public AlvoProduto
{
public:
    AlvoProducao(OrdemProducao& ordem, bool acabados) : ordem_(ordem), acabados_(acabados) {}

    TipoAlvo tipo() const override { return acabados_ ? TipoAlvo::ProducaoAcabado : TipoAlvo::ProducaoMaterial; }
    PainelAlvo painel(const RegrasItem&) const override { return painel_producao(); }
    ResultadoItem adiciona_item(const ProdutoEscolhido& p, ItemPainel& painel, const Inclusao& inc) override;

private:
    OrdemProducao& ordem_;
    bool acabados_;
};

// The product whose composition (IPRODUP) is being edited.
class ComposicaoProduto
{
public:
    virtual ~ComposicaoProduto() = default;
    virtual bool editando() const = 0;
    // A new raw-material line (code, description, quantity, the sales unit in extras "UN").
    virtual void acrescenta(const documentos::Linha& linha) = 0;
};

// "prodproducao": each "Incluir" adds a raw-material line (no merge, no stock check; a negative
// quantity is a line of its own too).
class AlvoComposicao : public AlvoProduto
{
public:
    explicit AlvoComposicao(ComposicaoProduto& composicao) : composicao_(composicao) {}
    TipoAlvo tipo() const override { return TipoAlvo::Composicao; }
    PainelAlvo painel(const RegrasItem&) const override { return painel_composicao(); }
    ResultadoItem adiciona_item(const ProdutoEscolhido& p, ItemPainel& painel, const Inclusao& inc) override;

private:
    ComposicaoProduto& composicao_;
};

// "prodproducao2" on "OK": the chosen product's composition as new lines (code, description,
// quantity, unit; its notes are not copied).
std::vector<documentos::Linha> copia_composicao(db::Database& db, const ProdutoEscolhido& p);
