#include "service_orders/producao/producao.h"

#include "core/documentos/validacao.h"
#include "core/numeracao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/db/Unidade.h"
#include "service_orders/os/linhas_os.h"
#include "service_orders/os/ordens.h"
#include "stock/movimentos/movimentos.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <map>
#include <set>

namespace producao {

namespace {

QString S(const char* t) { return QString::fromUtf8(t); }

using documentos::coluna;
using documentos::decimal;

const QString kId = QStringLiteral("ID");
const QString kIdIprod = QStringLiteral("ID_IPROD");
const QString kOrigem = QStringLiteral("NPRODORIGI");
const QString kUn = QStringLiteral("UN");

// The whole part (toward zero).
Decimal inteiro(const Decimal& d)
{
    const money::Fracao& f = d.fracao(); // cents
    return Decimal::de_fracao(money::Fracao(f.num() / (f.den() * 100) * 100));
}

Decimal max0(const Decimal& d) { return d.negativo() ? Decimal() : d; }

QString un(const Linha& l) { return l.extras.value(kUn).toString(); }

std::vector<QVariantMap> le_travando(db::Database& db, const QString& sql, const QVariantHash& p)
{
    // the shared transaction does not wait: another terminal's conclusion is waited for here
    QElapsedTimer relogio;
    relogio.start();
    for (;;) {
        try {
            return db::le_linhas(db, sql, p);
        } catch (const db::Error& e) {
            if (!e.isLockConflict() || relogio.elapsed() > 30000)
                throw;
        }
        QThread::msleep(25);
    }
}

Linha linha_material(const QVariantMap& r)
{
    Linha l;
    l.id = r.value(S("IDIPRODU2"));
    l.codigo = r.value(S("NPROD")).toString();
    l.descricao = r.value(S("DESCRICAO")).toString();
    l.obs = r.value(S("OBS")).toString();
    l.qtde = decimal(r.value(S("QTDE")));
    l.valor = decimal(r.value(S("VLCUSTO")));
    l.total = decimal(r.value(S("VLTOTAL")));
    l.extras = {{kUn, r.value(kUn)}, {kIdIprod, r.value(kIdIprod)}};
    return l;
}

} // namespace

QString chave_ordem(const QString& mac, const QDateTime& agora)
{
    return QString(mac).remove(u'-') + u'-' + agora.toString(S("ddMMyyhhmmss"))
           + QString::number(agora.time().second());
}

QString chave_item(const QString& nprod, const QString& mac, const QDateTime& agora)
{
    return nprod + u'-' + QString(mac).remove(u'-') + u'-' + agora.toString(S("ddMMyyhhmmss")) + agora.toString(S("zzz"));
}

Ordem nova_ordem(const QDate& hoje, const QString& id)
{
    Ordem o;
    o.cab = {{S("DATA"), hoje}, {S("SITUACAO"), emAndamento}, {kId, id}, {S("NPRODUCAO"), QString()}};
    return o;
}

namespace {

// What a save must find as the editor read it: the header (every column, as the save writes the
// copy's), the lines and the time sheet. Read before the copy, so a change committed in between
// is refused rather than missed.
documentos::Retrato retrato_producao(db::Database& db, int empresa, const QVariant& idproducao, const QVariant& numero)
{
    const QVariantHash p{{S("pempresa"), empresa}, {S("numero"), numero}};
    documentos::Retrato r;
    r.cabecalho(db, S("PRODUCAO"), S("IDPRODUCAO"), idproducao)
        .le(db, S("select idiprodu, nprod, qtde, un from iprodu where empresa = :pempresa and nproducao = :numero order by idiprodu"), p)
        .le(db, S("select idiprodu2, tipo, nprod, qtde, vlcusto, vltotal from iprodu2 where empresa = :pempresa and nproducao = :numero"
                  " order by idiprodu2"), p)
        .le(db, S("select idoshoras, horatot, valorhora, valortot from oshoras where idproducao = :id order by idoshoras"), {{S("id"), idproducao}});
    return r;
}

QString alterada_em_outro_terminal(const QString& numero)
{
    return S("A produção %1 foi alterada em outro terminal. Nada foi gravado: feche a produção e abra-a novamente.").arg(numero);
}

} // namespace

std::optional<Ordem> le_ordem(db::Database& db, int empresa, const QVariant& idproducao)
{
    const QVariantHash chave{{S("pempresa"), empresa}, {S("id"), idproducao}};
    std::optional<documentos::Retrato> lido;
    for (const QVariantMap& k : db::le_linhas(db, S("select nproducao from producao where idproducao = :id and empresa = :pempresa"), chave))
        lido = retrato_producao(db, empresa, idproducao, k.value(S("NPRODUCAO")));
    const auto cab = db::le_linhas(db, S("select * from producao where idproducao = :id and empresa = :pempresa"), chave);
    if (cab.empty())
        return std::nullopt;
    Ordem o;
    o.idproducao = idproducao;
    o.lido = lido;
    o.cab = cab.front();
    for (const char* c : {"IDPRODUCAO", "EMPRESA", "VLCUSTOMAT", "VLCUSTOOUT", "VLCUSTOMAOOBRA", "VLCUSTOTOTAL"})
        o.cab.remove(S(c));
    o.vlcustomat = decimal(cab.front().value(S("VLCUSTOMAT")));
    o.vlcustoout = decimal(cab.front().value(S("VLCUSTOOUT")));
    o.vlcustomaoobra = decimal(cab.front().value(S("VLCUSTOMAOOBRA")));
    o.vlcustototal = decimal(cab.front().value(S("VLCUSTOTOTAL")));
    const QVariantHash p{{S("pempresa"), empresa}, {S("numero"), o.nproducao()}};
    for (const QVariantMap& r :
         db::le_linhas(db, S("select * from iprodu where empresa = :pempresa and nproducao = :numero order by idiprodu"), p)) {
        Linha l;
        l.id = r.value(S("IDIPRODU"));
        l.codigo = r.value(S("NPROD")).toString();
        l.descricao = r.value(S("DESCRICAO")).toString();
        l.obs = r.value(S("OBS")).toString();
        l.qtde = decimal(r.value(S("QTDE")));
        l.extras = {{kUn, r.value(kUn)}, {kId, r.value(kId)}};
        o.produtos.push_back(l);
    }
    for (const QVariantMap& r : db::le_linhas(
             db, S("select * from iprodu2 where empresa = :pempresa and nproducao = :numero order by idiprodu2"), p))
        (r.value(S("TIPO")).toInt() == 2 ? o.outros : o.materiais).push_back(linha_material(r));
    for (const QVariantMap& r : db::le_linhas(db, S("select * from iprodu3 where empresa = :pempresa and id = :id"
                                                    " order by idiprodu3"),
                                              {{S("pempresa"), empresa}, {S("id"), o.id()}})) {
        Linha l;
        l.codigo = r.value(S("NPROD")).toString();
        l.descricao = r.value(S("DESCRICAO")).toString();
        l.qtde = decimal(r.value(S("QTDE")));
        l.extras = {{kOrigem, r.value(kOrigem)}, {kIdIprod, r.value(kIdIprod)}};
        o.decomposicao.push_back(l);
    }
    for (const QVariantMap& r : db::le_linhas(db, S("select * from oshoras where idproducao = :id order by idoshoras"),
                                              {{S("id"), idproducao}}))
        o.horas.push_back(os::linha_os(os::Grade::Horas, r));
    return o;
}

// ---- adding

std::optional<ProdutoProducao> produto_producao(db::Database& db, int empresa, const QString& nprod)
{
    const auto r = db::le_linhas(db, S("select first 1 nprod, descricao, uncompra, qtdeproducao, producaoescolha, precocusto"
                                       " from produtos where empresa = :pempresa and nprod = :nprod"),
                                 {{S("pempresa"), empresa}, {S("nprod"), nprod}});
    if (r.empty())
        return std::nullopt;
    const QVariantMap& m = r.front();
    ProdutoProducao p{m.value(S("NPROD")).toString(), m.value(S("DESCRICAO")).toString(), m.value(S("UNCOMPRA")).toString(),
                      {}, m.value(S("PRODUCAOESCOLHA")).toString() == u"S", decimal(m.value(S("PRECOCUSTO")))};
    if (!m.value(S("QTDEPRODUCAO")).isNull())
        p.qtdeproducao = decimal(m.value(S("QTDEPRODUCAO")));
    return p;
}

std::vector<Componente> composicao(db::Database& db, int empresa, const QString& nprod)
{
    std::vector<Componente> r;
    for (const QVariantMap& m :
         db::le_linhas(db, S("select p.nprod, p.descricao, p.un, p.obs, p.qtde, p2.precocusto from iprodup p"
                             " join produtos p2 on p2.nprod = p.nprod and p2.empresa = p.empresa"
                             " where p.empresa = :pempresa and p.nprodorigi = :nprod order by p.idiprodup"),
                       {{S("pempresa"), empresa}, {S("nprod"), nprod}}))
        r.push_back({m.value(S("NPROD")).toString(), m.value(S("DESCRICAO")).toString(), m.value(kUn).toString(),
                     m.value(S("OBS")).toString(), decimal(m.value(S("QTDE"))), decimal(m.value(S("PRECOCUSTO")))});
    return r;
}

Adicao adiciona_acabado(Ordem& o, const ProdutoProducao& p, const std::vector<Componente>& comp, const Decimal& q,
                        const QString& chave, const std::function<bool(const QString&)>& confirma)
{
    Adicao a;
    if (q.zero() || p.nprod.isEmpty())
        return a;
    a.qtde = q;
    const Decimal b = p.qtdeproducao.value_or(Decimal());
    if (!comp.empty()) {
        if (b.zero()) {
            a.situacao = Adicao::Recusado;
            a.mensagem = S("Não foi possível incluir o produto na produção.\rA quantidade mínima para produção do produto ")
                         + p.nprod + S(" não está informada.");
            return a;
        }
        const Decimal razao = q / b;
        if (razao != inteiro(razao)) {
            const QString t = S("Não foi possível incluir a qtde na produção.\rValor obrigatório ser múltiplo de ") + b.curto()
                              + S(".\r\rDeseja arredondar o valor?");
            if (!confirma || !confirma(t)) {
                a.situacao = Adicao::Desistiu;
                return a;
            }
            a.qtde = inteiro(razao) * b + b;
        }
    }
    if (p.escolha) {
        a.situacao = Adicao::Escolher;
        return a;
    }
    inclui_acabado(o, p, comp, a.qtde, chave);
    a.situacao = Adicao::Incluido;
    return a;
}

void inclui_acabado(Ordem& o, const ProdutoProducao& p, const std::vector<Componente>& comp, const Decimal& q,
                    const QString& chave)
{
    Linha f;
    f.codigo = p.nprod;
    f.descricao = p.descricao;
    f.qtde = q;
    f.extras = {{kUn, p.uncompra}, {kId, chave}};
    o.produtos.push_back(f);
    // without a batch the composition is per unit made
    const Decimal b = p.qtdeproducao && !p.qtdeproducao->zero() ? *p.qtdeproducao : Decimal(1);
    for (const Componente& c : comp) {
        Linha m;
        m.codigo = c.nprod;
        m.descricao = c.descricao;
        m.obs = c.obs;
        m.qtde = c.qtde * q / b;
        m.valor = c.precocusto;
        m.total = m.qtde * m.valor;
        m.extras = {{kUn, c.un}, {kIdIprod, chave}};
        o.materiais.push_back(m);
        Linha d;
        d.codigo = c.nprod;
        d.descricao = c.descricao;
        d.qtde = c.qtde;
        d.extras = {{kOrigem, p.nprod}, {kIdIprod, chave}};
        o.decomposicao.push_back(d);
        o.vlcustomat += m.total;
    }
    soma(o);
}

void adiciona_outro(Ordem& o, const ProdutoProducao& p, const Decimal& q)
{
    if (q.zero() || p.nprod.isEmpty())
        return;
    auto it = std::find_if(o.outros.begin(), o.outros.end(), [&](const Linha& l) { return l.codigo == p.nprod; });
    if (it == o.outros.end()) {
        Linha l;
        l.codigo = p.nprod;
        l.descricao = p.descricao;
        l.extras = {{kUn, p.uncompra}};
        o.outros.push_back(l);
        it = o.outros.end() - 1;
    }
    o.vlcustoout -= it->total;
    it->qtde += q;
    it->valor = p.precocusto;
    it->total = it->qtde * it->valor;
    o.vlcustoout += it->total;
    soma(o);
}

// ---- removal

std::optional<Decimal> le_retirada(const QString& texto) { return Decimal::le(texto); }

QString recusa_retirada(const QString& texto)
{
    return u'\'' + texto + S("' não é uma quantidade válida.");
}

namespace {

// Each breakdown row of the finished-product row (its key and code) with its own material row:
// a composition may list one material twice, so the n-th breakdown row of a material goes with
// the n-th material row of it under that key, in the order the rows were added.
std::vector<std::pair<const Linha*, size_t>> materiais_da_decomposicao(const Ordem& o, const QString& chave, const QString& codigo)
{
    std::vector<std::pair<const Linha*, size_t>> r;
    std::map<QString, size_t> usados; // material code: rows of it already paired
    for (const Linha& d : o.decomposicao) {
        if (d.extras.value(kIdIprod).toString() != chave || d.extras.value(kOrigem).toString() != codigo)
            continue;
        size_t n = usados[d.codigo]++;
        for (size_t mi = 0; mi < o.materiais.size(); ++mi) {
            const Linha& m = o.materiais[mi];
            if (m.codigo != d.codigo || m.extras.value(kIdIprod).toString() != chave)
                continue;
            if (n-- == 0) {
                r.emplace_back(&d, mi);
                break;
            }
        }
    }
    return r;
}

} // namespace

void retira_acabado(Ordem& o, int i, const Decimal& retirar, const std::optional<Decimal>& lote)
{
    if (i < 0 || i >= int(o.produtos.size()) || retirar <= Decimal(0))
        return;
    Linha& f = o.produtos[size_t(i)];
    const Decimal r = std::min(retirar, f.qtde);
    const QString chave = f.extras.value(kId).toString();
    std::vector<size_t> esgotados;
    for (const auto& [d, mi] : materiais_da_decomposicao(o, chave, f.codigo)) {
        Linha* m = &o.materiais[mi];
        // a batch set to nothing since the adding: the row's own share
        m->qtde -= lote && !lote->zero() ? r / *lote * d->qtde : m->qtde * r / f.qtde;
        o.vlcustomat -= m->total;
        m->total = m->valor * m->qtde;
        o.vlcustomat = max0(o.vlcustomat + m->total);
        if (m->qtde <= Decimal(0))
            esgotados.push_back(mi);
    }
    std::sort(esgotados.rbegin(), esgotados.rend());
    for (size_t mi : esgotados)
        o.materiais.erase(o.materiais.begin() + std::ptrdiff_t(mi));
    soma(o);
    if (r == f.qtde) {
        std::erase_if(o.decomposicao, [&](const Linha& d) { return d.extras.value(kIdIprod).toString() == chave; });
        o.produtos.erase(o.produtos.begin() + i);
    } else {
        f.qtde -= r;
    }
}

void retira_tudo(Ordem& o)
{
    o.produtos.clear();
    o.decomposicao.clear();
    for (const Linha& m : o.materiais)
        o.vlcustomat -= m.total;
    o.materiais.clear();
    o.vlcustomat = max0(o.vlcustomat);
    o.limpa_lotes = true;
    soma(o);
}

void retira_outro(Ordem& o, int i, const Decimal& r)
{
    if (i < 0 || i >= int(o.outros.size()))
        return;
    Linha& l = o.outros[size_t(i)];
    o.vlcustoout -= l.total;
    if (r >= l.qtde) {
        o.outros.erase(o.outros.begin() + i);
    } else {
        l.qtde -= r;
        l.total = l.valor * l.qtde;
        o.vlcustoout += l.total;
    }
    soma(o);
}

void outro_editado(Ordem& o, int i, const Decimal& qtde, const Decimal& vlcusto)
{
    if (i < 0 || i >= int(o.outros.size()))
        return;
    Linha& l = o.outros[size_t(i)];
    l.qtde = qtde;
    l.valor = vlcusto;
    l.total = qtde * vlcusto;
    calcmateriais(o);
}

void retira_hora(Ordem& o, int i)
{
    if (i < 0 || i >= int(o.horas.size()))
        return;
    o.horas.erase(o.horas.begin() + i);
    calchoras(o);
}

void inclui_nas_observacoes(Ordem& o, int i)
{
    if (i < 0 || i >= int(o.produtos.size()))
        return;
    const Linha& l = o.produtos[size_t(i)];
    const QString antes = o.cab.value(S("ANOTA")).toString();
    QString t = (antes.isEmpty() ? QString() : antes + S("  |  ")) + l.codigo + S(" - ") + l.descricao;
    if (!l.obs.isEmpty())
        t += S(" - ") + l.obs;
    o.cab[S("ANOTA")] = t;
}

std::optional<QString> recusa_lote(db::Database& db, int empresa, const Ordem& o, const QString& nprod)
{
    if (o.nova())
        return S("A produção ainda não foi gerada. Para poder selecionar o lote do produto, grave a produção e acesse novamente.");
    if (nprod.isEmpty())
        return QString();
    const QString c = db::scalar(db, S("select first 1 controlalote from produtos where empresa = :pempresa and nprod = :nprod"),
                                 {{S("pempresa"), empresa}, {S("nprod"), nprod}})
                          .toString();
    if (c != u"Sim")
        return S("O produto selecionado não possui controle de lotes.");
    return std::nullopt;
}

// ---- costs and views

void soma(Ordem& o) { o.vlcustototal = o.vlcustomat + o.vlcustoout + o.vlcustomaoobra; }

void calcmateriais(Ordem& o)
{
    o.vlcustoout = Decimal();
    for (const Linha& l : o.outros)
        o.vlcustoout += l.total;
    soma(o);
}

void refaz_custos(Ordem& o)
{
    o.vlcustomat = o.vlcustoout = Decimal();
    for (Linha& l : o.materiais) {
        l.total = l.qtde * l.valor;
        o.vlcustomat += l.total;
    }
    o.vlcustomat = max0(o.vlcustomat);
    for (Linha& l : o.outros)
        l.total = l.qtde * l.valor;
    calcmateriais(o);
}

void calchoras(Ordem& o)
{
    const os::TotalHora t = os::soma_horas(o.horas);
    o.cab[S("TOTALHORAS")] = t.horatot;
    o.cab[S("VLTOTHORAS")] = coluna(t.valortot);
}

std::vector<Linha> agrupado(const Ordem& o)
{
    std::map<QString, Linha> por;
    for (const Linha& m : o.materiais) {
        auto [it, novo] = por.try_emplace(m.codigo, m);
        Linha& g = it->second;
        if (novo)
            continue;
        g.qtde += m.qtde;
        g.total += m.total;
        g.valor = std::max(g.valor, m.valor);
        g.descricao = std::max(g.descricao, m.descricao);
        if (un(m) > un(g))
            g.extras[kUn] = un(m);
    }
    std::vector<Linha> r;
    for (auto& [k, l] : por) {
        l.id = QVariant();
        l.obs.clear();
        l.extras.remove(kIdIprod);
        r.push_back(l);
    }
    std::stable_sort(r.begin(), r.end(), [](const Linha& a, const Linha& b) { return a.descricao < b.descricao; });
    return r;
}

// ---- save

QString valida_producao(db::Database& db, const Ordem& o)
{
    documentos::Validacao v;
    // compositions may carry a negative quantity, and so may the materials they expand to
    const documentos::PermiteNegativo negativo{true, false};
    v.datas(o.cab)
        .linhas(o.produtos, S("Produto"))
        .linhas(o.materiais, S("Matéria-prima"), negativo)
        .linhas(o.outros, S("Outro material"))
        .numero(o.vlcustomaoobra, S("Mão de Obra"))
        .numero(o.vlcustomat, S("Matéria Prima"))
        .numero(o.vlcustoout, S("Outros Materiais"))
        .numero(o.vlcustototal, S("Custo Total"));
    for (const Linha& h : o.horas)
        v.numero(h.total, S("Valor Total"));
    v.textos(db, S("PRODUCAO"), o.cab)
        .textos(db, S("IPRODU"), o.produtos, S("Produto"))
        .textos(db, S("IPRODU2"), o.materiais, S("Matéria-prima"))
        .textos(db, S("IPRODU2"), o.outros, S("Outro material"));
    return v.texto();
}

namespace {

const QString kJaConcluida = QStringLiteral("Esta produção já foi concluída e não pode ser alterada.");

void grava_linhas(db::Database& db, int empresa, const Ordem& o, const QString& numero, const QVariant& idproducao)
{
    const QVariantHash p{{S("pempresa"), empresa}, {S("numero"), numero}};
    db::execute(db, S("delete from iprodu where empresa = :pempresa and nproducao = :numero"), p);
    db::execute(db, S("delete from iprodu2 where empresa = :pempresa and nproducao = :numero"), p);
    db::execute(db, S("delete from iprodu3 where empresa = :pempresa and id = :id"), {{S("pempresa"), empresa}, {S("id"), o.id()}});
    db::execute(db, S("delete from oshoras where idproducao = :id"), {{S("id"), idproducao}});
    if (o.limpa_lotes)
        db::execute(db, S("delete from iprodulote where empresa = :pempresa and nproducao = :numero"), p);
    for (const Linha& l : o.produtos) {
        db::Record r(db, S("IPRODU"), S("IDIPRODU"), S("GEN_IPRODU_ID"));
        if (l.id.isValid())
            r.setValue(S("IDIPRODU"), l.id);
        r.setValue(S("NPRODUCAO"), numero);
        r.setValue(S("EMPRESA"), empresa);
        r.setValue(S("NPROD"), l.codigo);
        r.setValue(S("DESCRICAO"), l.descricao);
        r.setValue(S("QTDE"), coluna(l.qtde));
        r.setValue(S("OBS"), l.obs);
        r.setValue(kUn, l.extras.value(kUn));
        r.setValue(kId, l.extras.value(kId));
        r.insert();
    }
    for (int tipo : {1, 2})
        for (const Linha& l : tipo == 1 ? o.materiais : o.outros) {
            db::Record r(db, S("IPRODU2"), S("IDIPRODU2"), S("GEN_IPRODU2_ID"));
            if (l.id.isValid())
                r.setValue(S("IDIPRODU2"), l.id);
            r.setValue(S("NPRODUCAO"), numero);
            r.setValue(S("EMPRESA"), empresa);
            r.setValue(S("TIPO"), tipo);
            r.setValue(S("NPROD"), l.codigo);
            r.setValue(S("DESCRICAO"), l.descricao);
            r.setValue(S("QTDE"), coluna(l.qtde));
            r.setValue(S("OBS"), l.obs);
            r.setValue(kUn, l.extras.value(kUn));
            r.setValue(S("VLCUSTO"), coluna(l.valor));
            r.setValue(S("VLTOTAL"), coluna(l.total));
            if (tipo == 1) {
                r.setValue(kId, o.id());
                r.setValue(kIdIprod, l.extras.value(kIdIprod));
            }
            r.insert();
        }
    for (const Linha& l : o.decomposicao) {
        // the breakdown is found by the order's key, never by its number
        db::Record r(db, S("IPRODU3"), S("IDIPRODU3"), S("GEN_IPRODU3_ID"));
        r.setValue(S("EMPRESA"), empresa);
        r.setValue(S("NPROD"), l.codigo);
        r.setValue(S("DESCRICAO"), l.descricao);
        r.setValue(S("QTDE"), coluna(l.qtde));
        r.setValue(kOrigem, l.extras.value(kOrigem));
        r.setValue(kId, o.id());
        r.setValue(kIdIprod, l.extras.value(kIdIprod));
        r.insert();
    }
    for (const Linha& h : o.horas) {
        db::Record r(db, S("OSHORAS"), S("IDOSHORAS"), S("GEN_OSHORAS_ID"));
        QVariantMap c = os::colunas_os(os::Grade::Horas, h);
        c.remove(S("IDORDEM"));
        for (auto i = c.cbegin(); i != c.cend(); ++i)
            if (i.key() != S("IDOSHORAS") || i.value().isValid())
                r.setValue(i.key(), i.value());
        r.setValue(S("IDPRODUCAO"), idproducao);
        r.setValue(S("EMPRESA"), empresa);
        r.insert();
    }
}

QString situacao_travada(db::Database& db, int empresa, const QVariant& idproducao)
{
    const auto r = le_travando(db, S("select situacao from producao where idproducao = :id and empresa = :pempresa with lock"),
                                 {{S("id"), idproducao}, {S("pempresa"), empresa}});
    if (r.empty())
        throw db::Error(S("Registro não localizado!"));
    return r.front().value(S("SITUACAO")).toString();
}

} // namespace

void grava_producao(db::Database& db, int empresa, Ordem& o)
{
    // the lines first: a magnitude beyond the exact type is refused before the sums meet it;
    // then the costs the save works out, which the lines may take past the limit
    if (const QString recusa = valida_producao(db, o); !recusa.isEmpty())
        throw db::Error(recusa);
    Ordem g = o;
    refaz_custos(g);
    calchoras(g);
    if (const QString recusa = valida_producao(db, g); !recusa.isEmpty())
        throw db::Error(recusa);
    db::emUnidade(db, [&] {
        db::Record r(db, S("PRODUCAO"), S("IDPRODUCAO"), S("GEN_PRODUCAO_ID"));
        if (g.nova()) {
            static const numeracao::Serie serie{S("producao"), S("nproducao"), numeracao::chave_empresa(S("nproducao")),
                                                S("A ordem de produção de número")};
            trava_numeracao(db, empresa);
            g.cab[S("NPRODUCAO")] = numeracao::seguinte(db, serie, empresa);
        } else {
            if (situacao_travada(db, empresa, g.idproducao) == concluido)
                throw db::Error(kJaConcluida);
            if (g.lido && retrato_producao(db, empresa, g.idproducao, g.nproducao()) != *g.lido)
                throw db::Error(alterada_em_outro_terminal(g.nproducao()));
            if (!r.load(g.idproducao))
                throw db::Error(S("Registro não localizado!"));
        }
        for (auto i = g.cab.cbegin(); i != g.cab.cend(); ++i)
            r.setValue(i.key(), i.value());
        r.setValue(S("EMPRESA"), empresa);
        r.setValue(S("VLCUSTOMAT"), coluna(g.vlcustomat));
        r.setValue(S("VLCUSTOOUT"), coluna(g.vlcustoout));
        r.setValue(S("VLCUSTOMAOOBRA"), coluna(g.vlcustomaoobra));
        r.setValue(S("VLCUSTOTOTAL"), coluna(g.vlcustototal));
        g.idproducao = r.post();
        grava_linhas(db, empresa, g, g.nproducao(), g.idproducao);
        // what the next save of this copy compares against: what it has just written
        g.lido = retrato_producao(db, empresa, g.idproducao, g.nproducao());
    });
    g.limpa_lotes = false;
    o = g;
}

// ---- conclusion

namespace {

std::map<QString, Decimal> somas(db::Database& db, const QString& sql, const QVariantHash& p)
{
    std::map<QString, Decimal> r;
    for (const QVariantMap& m : db::le_linhas(db, sql, p))
        r[m.value(S("NPROD")).toString()] += decimal(m.value(S("QTDE")));
    return r;
}

// Whether a product with lot control has quantities other than its lot rows' sum, at the shown
// decimals: a batch's share of a material (a third of 2) is split over lots typed to three.
bool lotes_diferem(const std::set<QString>& controlados, const std::map<QString, Decimal>& itens,
                   const std::map<QString, Decimal>& lotes)
{
    for (const QString& nprod : controlados) {
        const auto a = itens.find(nprod);
        const auto b = lotes.find(nprod);
        if (!documentos::mesma_qtde(a == itens.end() ? Decimal() : a->second, b == lotes.end() ? Decimal() : b->second))
            return true;
    }
    return false;
}

struct Cabecalho
{
    QString nproducao, situacao;
    QDate dataconclusao;
};

std::optional<Cabecalho> cabecalho(db::Database& db, int empresa, const QVariant& id, bool trava)
{
    const QString sql = S("select nproducao, situacao, dataconclusao from producao where idproducao = :id"
                          " and empresa = :pempresa");
    const QVariantHash p{{S("id"), id}, {S("pempresa"), empresa}};
    const auto r = trava ? le_travando(db, sql + S(" with lock"), p) : db::le_linhas(db, sql, p);
    if (r.empty())
        return std::nullopt;
    return Cabecalho{r.front().value(S("NPRODUCAO")).toString(), r.front().value(S("SITUACAO")).toString(),
                     r.front().value(S("DATACONCLUSAO")).toDate()};
}

const QString kSoEmAndamento =
    QStringLiteral("O procedimento de conclusão só pode ser feito com a produção de status EM ANDAMENTO.");

std::optional<QString> confere(db::Database& db, int empresa, const Cabecalho& c, bool est_lote)
{
    if (c.situacao != emAndamento)
        return kSoEmAndamento;
    if (est_lote)
        return confere_lotes(db, empresa, c.nproducao);
    return std::nullopt;
}

std::vector<LinhaMovimento> linhas_movimento(db::Database& db, int empresa, const QString& sql, const QString& numero)
{
    std::vector<LinhaMovimento> r;
    for (const QVariantMap& m : db::le_linhas(db, sql, {{S("pempresa"), empresa}, {S("numero"), numero}}))
        r.push_back({m.value(S("NPROD")).toString(), m.value(S("DESCRICAO")).toString(), decimal(m.value(S("QTDE"))), {}, {}, {}});
    return r;
}

} // namespace

std::optional<QString> confere_lotes(db::Database& db, int empresa, const QString& nproducao)
{
    const QVariantHash p{{S("pempresa"), empresa}, {S("numero"), nproducao}};
    // the order's products with lot control, read at once
    std::set<QString> controlados;
    for (const QVariantMap& m : db::le_linhas(
             db, S("select distinct x.nprod from (select nprod from iprodu where empresa = :pempresa and nproducao = :numero"
                   " union select nprod from iprodu2 where empresa = :pempresa and nproducao = :numero"
                   " union select nprod from iprodulote where empresa = :pempresa and nproducao = :numero) x"
                   " join produtos p on p.nprod = x.nprod and p.empresa = :pempresa where p.controlalote = 'Sim'"),
             p))
        controlados.insert(m.value(S("NPROD")).toString());
    if (controlados.empty())
        return std::nullopt;
    if (lotes_diferem(controlados, somas(db, S("select nprod, qtde from iprodu where empresa = :pempresa and nproducao = :numero"), p),
                      somas(db, S("select nprod, qtde from iprodulote where empresa = :pempresa and nproducao = :numero"
                                  " and tipo = 1"),
                            p)))
        return S("Produtos com quantidade incorreta no lote.\rFavor verificar o lote dos PRODUTOS A SEREM PRODUZIDOS.");
    // a finished product's own lot rows are not the materials'
    std::map<QString, Decimal> materiais = somas(db, S("select nprod, qtde from iprodu2 where empresa = :pempresa and nproducao = :numero"), p);
    std::map<QString, Decimal> lotes = somas(db, S("select nprod, qtde from iprodulote where empresa = :pempresa and nproducao = :numero"
                                                   " and tipo is distinct from 1"),
                                             p);
    std::set<QString> de_materiais;
    for (const QString& n : controlados)
        if (materiais.count(n) || lotes.count(n))
            de_materiais.insert(n);
    if (lotes_diferem(de_materiais, materiais, lotes))
        return S("Produtos com quantidade incorreta no lote.\rFavor verificar o lote das MATÉRIAS-PRIMAS e/ou OUTROS MATERIAIS.");
    return std::nullopt;
}

Conclusao prepara_conclusao(db::Database& db, int empresa, const QVariant& idproducao, bool est_lote, const QDate& hoje)
{
    Conclusao r;
    const auto c = cabecalho(db, empresa, idproducao, false);
    if (!c) {
        r.recusa = S("Registro não localizado!");
        return r;
    }
    r.recusa = confere(db, empresa, *c, est_lote);
    r.data = c->dataconclusao.isValid() ? c->dataconclusao : hoje;
    return r;
}

QString pergunta_conclusao(const QDate& d)
{
    return S("Confirma a conclusão da produção?\rData de Conclusão: ") + d.toString(S("dd/MM/yyyy"))
           + S("\rCom isso haverá movimentação de estoque. (Entrada e Saída de itens)");
}

std::optional<QString> conclui_producao(db::Database& db, int empresa, const QVariant& idproducao, bool est_lote,
                                        const QDate& hoje)
{
    db::Unidade u(db);
    // two terminals concluding the same order: the second waits here and then finds it concluded
    const auto c = cabecalho(db, empresa, idproducao, true);
    if (!c)
        return S("Registro não localizado!");
    if (auto recusa = confere(db, empresa, *c, est_lote))
        return recusa;
    const QDate d = c->dataconclusao.isValid() ? c->dataconclusao : hoje;
    for (bool entrada : {true, false}) {
        Movimento m;
        m.empresa = empresa;
        m.tipo = entrada ? movimento::entrada : movimento::saida;
        m.historico = S("Produção");
        m.origem = OrigemMovimento::Producao;
        m.idorigem = idproducao;
        m.numeropedido = c->nproducao;
        m.data = d;
        m.totalitens = 0;
        m.linhas = linhas_movimento(db, empresa,
                                    entrada ? S("select nprod, descricao, qtde from iprodu where empresa = :pempresa"
                                                " and nproducao = :numero order by idiprodu")
                                            : S("select nprod, descricao, qtde from iprodu2 where empresa = :pempresa"
                                                " and nproducao = :numero order by idiprodu2"),
                                    c->nproducao);
        m.lotes = LotesDocumento::Producao;
        m.numerolotes = c->nproducao;
        gera_movimento_estoque(db, m);
    }
    db::execute(db, S("update producao set situacao = :situacao, dataconclusao = :data where idproducao = :id"),
                {{S("situacao"), concluido}, {S("data"), d}, {S("id"), idproducao}});
    u.conclui();
    return std::nullopt;
}

bool exclui_producao(db::Database& db, int empresa, const QVariant& idproducao)
{
    return db::emUnidade(db, [&] {
        const auto r = le_travando(db, S("select nproducao, id from producao where idproducao = :id and empresa = :pempresa"
                                         " with lock"),
                                     {{S("id"), idproducao}, {S("pempresa"), empresa}});
        if (r.empty())
            return false;
        const QVariantHash p{{S("pempresa"), empresa}, {S("numero"), r.front().value(S("NPRODUCAO")).toString()}};
        db::execute(db, S("delete from iprodu where empresa = :pempresa and nproducao = :numero"), p);
        db::execute(db, S("delete from iprodu2 where empresa = :pempresa and nproducao = :numero"), p);
        db::execute(db, S("delete from iprodu3 where empresa = :pempresa and id = :id"),
                    {{S("pempresa"), empresa}, {S("id"), r.front().value(kId).toString()}});
        ExclusaoMovimentos e;
        e.empresa = empresa;
        e.origem = OrigemMovimento::Producao;
        e.idorigem = idproducao;
        exclui_movimento_estoque(db, e);
        db::execute(db, S("delete from iprodulote where empresa = :pempresa and nproducao = :numero"), p);
        db::execute(db, S("delete from producao where idproducao = :id"), {{S("id"), idproducao}});
        return true;
    });
}

// ---- the list

ConsultaProducao consulta_producao(int empresa, const FiltroProducao& f)
{
    ConsultaProducao c{S("select * from producao where empresa = :pempresa"), {{S("pempresa"), empresa}}};
    if (f.situacao != u"Todos") {
        c.sql += S(" and situacao = :situacao");
        c.parametros.insert(S("situacao"), f.situacao);
    }
    const QString t = f.texto.trimmed();
    if (!t.isEmpty()) {
        if (f.por_numero) {
            // the reversed-number index finds the numbers that end with the text; LIKE decides
            QString inverso = t;
            std::reverse(inverso.begin(), inverso.end());
            c.sql += S(" and reverse(nproducao) starting with ") + db::searchParam(S("inverso")) + S(" and nproducao like ")
                     + db::searchParam(S("texto")) + S(" escape '\\'");
            c.parametros.insert(S("inverso"), inverso);
            c.parametros.insert(S("texto"), u'%' + db::likeEscape(t));
        } else {
            c.sql += S(" and anota like ") + db::searchParam(S("texto")) + S(" escape '\\'");
            c.parametros.insert(S("texto"), u'%' + db::likeEscape(t) + u'%');
        }
    }
    if (f.data != FiltroProducao::Nenhuma) {
        c.sql += f.data == FiltroProducao::Cadastro ? S(" and data between :inicio and :fim")
                                                    : S(" and dataconclusao between :inicio and :fim");
        c.parametros.insert(S("inicio"), f.inicio);
        c.parametros.insert(S("fim"), f.fim);
    }
    return c;
}

} // namespace producao
