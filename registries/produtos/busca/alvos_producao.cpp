#include "registries/produtos/busca/alvos_producao.h"

#include "core/helpers.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/db/Savepoint.h"


using documentos::Decimal;

QString chave_item_producao(const QString& nprod, const QString& mac, const QDateTime& agora)
{
    return nprod + u'-' + QString(mac).remove(u'-') + u'-' + agora.toString(QStringLiteral("ddMMyyhhmmss"))
           + agora.toString(QStringLiteral("zzz"));
}

AlvoProducao::AlvoProducao(OrdemProducao& ordem, bool acabados)
    : mac(endereco_mac()), agora([] { return QDateTime::currentDateTime(); }), ordem_(ordem), acabados_(acabados)
{
}

TipoAlvo AlvoProducao::tipo() const
{
    return acabados_ ? TipoAlvo::ProducaoAcabado : TipoAlvo::ProducaoMaterial;
}

ResultadoItem AlvoProducao::adiciona_item(const ProdutoEscolhido& p, ItemPainel& painel, const Inclusao& inc)
{
    if (painel.qtde.zero() || !ordem_.editando() || !inc.db)
        return {};
    return acabados_ ? acabado(p, painel, inc) : material(p, painel, inc);
}

namespace {

struct Componente
{
    QString nprod, descricao;
    QVariant obs;
    QString un;
    Decimal qtde, precocusto;
};

using documentos::coluna;
using documentos::decimal;

// The whole part of a quantity (toward zero).
Decimal inteiro(const Decimal& d)
{
    const money::Fracao& f = d.fracao(); // cents
    return Decimal::de_fracao(money::Fracao(f.num() / (f.den() * 100) * 100));
}

std::vector<Componente> componentes(db::Database& db, int empresa, const QString& nprod)
{
    db::Query q(db, QStringLiteral("select p.nprod, p.descricao, p.obs, p.un, p.qtde, p2.precocusto from iprodup p"
                                   " left join produtos p2 on p.nprod = p2.nprod and p.empresa = p2.empresa"
                                   " where p.empresa = :pempresa and p2.empresa = :pempresa and p.nprodorigi = :nprod"
                                   " order by p.idiprodup"));
    q.bind(QStringLiteral("pempresa"), empresa).bind(QStringLiteral("nprod"), nprod);
    q.open();
    std::vector<Componente> r;
    for (; !q.eof(); q.next())
        r.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2), q.value(3).toString(),
                     decimal(q.value(4)), decimal(q.value(5))});
    return r;
}

db::Record material_producao(db::Database& db)
{
    return db::Record(db, QStringLiteral("IPRODU2"), QStringLiteral("IDIPRODU2"), QStringLiteral("GEN_IPRODU2_ID"));
}

} // namespace

ResultadoItem AlvoProducao::acabado(const ProdutoEscolhido& p, ItemPainel& painel, const Inclusao& inc)
{
    ResultadoItem r;
    const std::vector<Componente> bom = componentes(*inc.db, inc.empresa, p.nprod);
    // without a batch the bill's quantities are per unit made and any quantity is a multiple
    const Decimal batelada = decimal(p.qtdeproducao);
    const Decimal lote = batelada > Decimal(0) ? batelada : Decimal(1);
    Decimal q = painel.qtde;
    if (!bom.empty() && batelada > Decimal(0)) {
        const Decimal razao = q / lote;
        if (razao != inteiro(razao)) {
            const QString t = QStringLiteral("Não foi possível incluir a qtde na produção.\rValor obrigatório ser múltiplo de ")
                              + lote.curto() + QStringLiteral(".\r\rDeseja arredondar o valor?");
            if (!inc.confirma || !inc.confirma(t)) {
                r.situacao = ResultadoItem::Desistiu;
                return r;
            }
            q = inteiro(razao) * lote + lote;
            painel.qtde = q;
        }
    }
    if (p.producaoescolha == u"S") {
        ordem_.escolhe_materiais({q, batelada, p.nprod, p.descricao, p.uncompra});
        painel.qtde = 1;
        r.situacao = ResultadoItem::Incluido;
        return r;
    }

    const QString chave = chave_item_producao(p.nprod, mac, agora());
    // the material rows are posted together or not at all; the order learns of them after
    std::vector<std::pair<QVariant, Decimal>> gravados;
    {
        db::Savepoint sp(*inc.db);
        for (const Componente& c : bom) {
            db::Record m = material_producao(*inc.db);
            const Decimal qtde = c.qtde * q / lote;
            const Decimal total = c.precocusto * qtde;
            m.setValue(QStringLiteral("NPRODUCAO"), QString());
            m.setValue(QStringLiteral("TIPO"), 1);
            m.setValue(QStringLiteral("NPROD"), c.nprod);
            m.setValue(QStringLiteral("DESCRICAO"), c.descricao);
            m.setValue(QStringLiteral("OBS"), c.obs);
            m.setValue(QStringLiteral("UN"), c.un);
            m.setValue(QStringLiteral("QTDE"), coluna(qtde));
            m.setValue(QStringLiteral("VLCUSTO"), coluna(c.precocusto));
            m.setValue(QStringLiteral("VLTOTAL"), coluna(total));
            m.setValue(QStringLiteral("EMPRESA"), inc.empresa);
            m.setValue(QStringLiteral("ID"), ordem_.id());
            m.setValue(QStringLiteral("ID_IPROD"), chave);
            gravados.emplace_back(m.post(), total);

            db::Record b(*inc.db, QStringLiteral("IPRODU3"), QStringLiteral("IDIPRODU3"), QStringLiteral("GEN_IPRODU3_ID"));
            b.setValue(QStringLiteral("NPROD"), c.nprod);
            b.setValue(QStringLiteral("DESCRICAO"), c.descricao);
            b.setValue(QStringLiteral("QTDE"), coluna(c.qtde));
            b.setValue(QStringLiteral("NPRODORIGI"), p.nprod);
            b.setValue(QStringLiteral("EMPRESA"), inc.empresa);
            b.setValue(QStringLiteral("ID"), ordem_.id());
            b.setValue(QStringLiteral("ID_IPROD"), chave);
            b.post();
        }
        sp.release();
    }
    ordem_.acrescenta_acabado({{QStringLiteral("NPRODUCAO"), QString()},
                               {QStringLiteral("NPROD"), p.nprod},
                               {QStringLiteral("DESCRICAO"), p.descricao},
                               {QStringLiteral("QTDE"), coluna(q)},
                               {QStringLiteral("UN"), p.uncompra},
                               {QStringLiteral("ID"), chave}});
    for (const auto& [id, total] : gravados) {
        ordem_.material_gravado(1, id);
        ordem_.soma_custo(1, total);
    }
    if (!bom.empty()) {
        ordem_.soma();
        ordem_.carrega_iprod2_agrupado();
    }
    painel.qtde = 1;
    r.situacao = ResultadoItem::Incluido;
    return r;
}

ResultadoItem AlvoProducao::material(const ProdutoEscolhido& p, ItemPainel& painel, const Inclusao& inc)
{
    ResultadoItem r;
    const QVariant id = ordem_.outro_material(p.nprod);
    db::Record m = material_producao(*inc.db);
    Decimal antes;
    if (id.isValid() && m.load(id)) {
        antes = decimal(m.value(QStringLiteral("VLTOTAL")));
        m.setValue(QStringLiteral("QTDE"), coluna(decimal(m.value(QStringLiteral("QTDE"))) + painel.qtde));
        r.situacao = ResultadoItem::Somado;
    } else {
        m.setValue(QStringLiteral("NPRODUCAO"), QString());
        m.setValue(QStringLiteral("TIPO"), 2);
        m.setValue(QStringLiteral("NPROD"), p.nprod);
        m.setValue(QStringLiteral("DESCRICAO"), p.descricao);
        m.setValue(QStringLiteral("QTDE"), coluna(painel.qtde));
        m.setValue(QStringLiteral("UN"), p.uncompra);
        r.situacao = ResultadoItem::Incluido;
    }
    const Decimal custo = Decimal::de_double(p.precocusto);
    const Decimal total = custo * decimal(m.value(QStringLiteral("QTDE")));
    m.setValue(QStringLiteral("VLCUSTO"), p.precocusto);
    m.setValue(QStringLiteral("VLTOTAL"), coluna(total));
    const QVariant gravado = db::inSavepoint(*inc.db, [&m] { return m.post(); });
    if (r.situacao == ResultadoItem::Incluido)
        ordem_.material_gravado(2, gravado);
    ordem_.soma_custo(2, total - antes);
    ordem_.soma();
    painel.qtde = 1;
    return r;
}

ResultadoItem AlvoComposicao::adiciona_item(const ProdutoEscolhido& p, ItemPainel& painel, const Inclusao&)
{
    ResultadoItem r;
    if (painel.qtde.zero() || !composicao_.editando())
        return r;
    composicao_.acrescenta({{QStringLiteral("NPROD"), p.nprod},
                            {QStringLiteral("DESCRICAO"), p.descricao},
                            {QStringLiteral("QTDE"), coluna(painel.qtde)},
                            {QStringLiteral("UN"), p.unvenda},
                            {QStringLiteral("NPRODORIGI"), composicao_.nprod()},
                            {QStringLiteral("EMPRESA"), composicao_.empresa()}});
    painel.qtde = 1;
    r.situacao = ResultadoItem::Incluido;
    return r;
}

std::vector<QVariantMap> copia_composicao(db::Database& db, const ProdutoEscolhido& p, const QString& nprodorigi, int empresa)
{
    std::vector<QVariantMap> linhas = composicao_do_produto(db, p);
    for (QVariantMap& l : linhas) {
        l[QStringLiteral("NPRODORIGI")] = nprodorigi;
        l[QStringLiteral("EMPRESA")] = empresa;
    }
    return linhas;
}
