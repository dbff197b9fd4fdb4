#pragma once

#include "registries/produtos/busca/busca_produtos.h"

#include <QDateTime>

// The picker's targets of the production editors (no widgets): finished products and other
// materials of a production order, and the raw materials of a product's composition.

// What the raw-material choice dialog of a production order is opened with.
struct EscolhaMateriais
{
    documentos::Decimal qtdeadd5, qtdemin5; // the quantity to make and the batch
    QString prod_cod, prod_descri, prod_un;
};

// The production order being edited, as the picker's targets change it. Its finished-product
// lines (IPRODU) stay unposted for the order's save; the material lines (IPRODU2) and their
// breakdown (IPRODU3) are posted at once, in the shared transaction, uncommitted.
class OrdemProducao
{
public:
    virtual ~OrdemProducao() = default;
    // The order's row is being inserted or edited.
    virtual bool editando() const = 0;
    // The order's provisional key (ID).
    virtual QString id() const = 0;
    // A new finished-product line with these columns (upper-case names).
    virtual void acrescenta_acabado(const QVariantMap& linha) = 0;
    // IDIPRODU2 of the order's other-material line (TIPO 2) of that product; empty when none.
    virtual QVariant outro_material(const QString& nprod) const = 0;
    // A posted IPRODU2 row of that TIPO joins the order's lines.
    virtual void material_gravado(int tipo, const QVariant& idiprodu2) = 0;
    // VLCUSTOMAT (tipo 1) or VLCUSTOOUT (tipo 2) += valor.
    virtual void soma_custo(int tipo, const documentos::Decimal& valor) = 0;
    virtual void soma() = 0;
    virtual void carrega_iprod2_agrupado() = 0;
    // A product whose materials the user picks: the choice dialog adds the lines itself.
    virtual void escolhe_materiais(const EscolhaMateriais& escolha) = 0;
};

// "producao01" (finished products) or "producao02" (other materials) of a production order.
class AlvoProducao : public AlvoProduto
{
public:
    AlvoProducao(OrdemProducao& ordem, bool acabados);

    TipoAlvo tipo() const override;
    PainelAlvo painel(const RegrasItem&) const override { return painel_producao(); }
    ResultadoItem adiciona_item(const ProdutoEscolhido& p, ItemPainel& painel, const Inclusao& inc) override;

    // What the finished-product line's key is made of: this machine's address and the time.
    QString mac;
    std::function<QDateTime()> agora;

private:
    ResultadoItem acabado(const ProdutoEscolhido& p, ItemPainel& painel, const Inclusao& inc);
    ResultadoItem material(const ProdutoEscolhido& p, ItemPainel& painel, const Inclusao& inc);

    OrdemProducao& ordem_;
    bool acabados_;
};

// The key of a new finished-product line: code, the address without "-", day and time with
// milliseconds ("A1-001A2B3C4D5E-140326153045123").
QString chave_item_producao(const QString& nprod, const QString& mac, const QDateTime& agora);

// The product whose composition (IPRODUP) is being edited.
class ComposicaoProduto
{
public:
    virtual ~ComposicaoProduto() = default;
    virtual bool editando() const = 0;
    virtual QString nprod() const = 0;
    virtual int empresa() const = 0;
    // A new raw-material line with these columns (upper-case names), unposted.
    virtual void acrescenta(const QVariantMap& linha) = 0;
};

// "prodproducao": each "Incluir" adds a raw-material line (no merge, no stock check).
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

// "prodproducao2" on "OK": the chosen product's bill of materials as new lines of the product
// being composed (`nprodorigi`, `empresa`).
std::vector<QVariantMap> copia_composicao(db::Database& db, const ProdutoEscolhido& p, const QString& nprodorigi,
                                          int empresa);
