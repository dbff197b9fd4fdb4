#include "service_orders/faturamento/faturamento_os.h"

#include "core/documentos/linhas.h"
#include "core/documentos/validacao.h"
#include "finance/contasrec/contasrec.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/db/Unidade.h"

#include <algorithm>

using money::Centavos;
using money::Fracao;

namespace osfat {

namespace {

Centavos centavos(const QVariant& v) { return v.isNull() ? Centavos() : documentos::decimal(v).centavos(); }

const QString kTermos = QStringLiteral(
    "select idcondpagto, codigo, descricao, qtdeparc, pentrada, vencinicial, intdias, descaplicar, acraplicar"
    " from codpagto where empresa = :pempresa and (especie like :e or especie2 like :e or especie3 like :e)");

std::vector<TermoOS> le_termos(db::Query& q)
{
    std::vector<TermoOS> r;
    for (q.open(); !q.eof(); q.next()) {
        TermoOS t;
        t.id = q.value(0);
        t.codigo = q.value(1).toString();
        t.descricao = q.value(2).toString();
        t.termo.qtdeparc = q.value(3).toInt();
        t.termo.pentrada = documentos::decimal(q.value(4)).arredondado(2);
        t.termo.vencinicial = q.value(5).toInt();
        t.termo.intdias = q.value(6).toInt();
        t.pdesconto = documentos::decimal(q.value(7));
        t.pacrescimo = documentos::decimal(q.value(8));
        r.push_back(t);
    }
    return r;
}

// A percentage of the order's whole total, as its money box holds it.
Centavos percentual_do_total(const money::Decimal& total, const money::Decimal& p)
{
    return money::arredonda_centavos(total.fracao() * p.fracao() / Fracao(10000));
}

// The lock of the order, let go while a unit of the shared transaction writes its row.
struct Solta
{
    explicit Solta(os::TravaOS* t) : trava(t && t->travada() ? t : nullptr)
    {
        if (trava)
            trava->solta();
    }
    void falhou()
    {
        if (!trava)
            return;
        try {
            trava->trava();
        } catch (...) {
            // another terminal took the row meanwhile: the dialog stays without its lock
        }
    }
    os::TravaOS* trava;
};

QString em_uso(const QString& nordem)
{
    return QStringLiteral("A OS %1 está sendo faturada ou alterada em outro terminal.\nNada foi gravado; tente novamente em instantes.")
        .arg(nordem);
}

// The order read again under its lock, in the save's own unit: another terminal's invoicing or
// change committed since the dialog read it is refused, never added to.
void confere_faturamento(db::Database& db, const OrdemFat& o, const std::vector<documentos::Parcela>& parcelas)
{
    std::vector<db::Row> r;
    try {
        db::Query q(db, QStringLiteral("select vltotal, vlsaldo from ordemservico where idordem = :id with lock"));
        q.bind(QStringLiteral("id"), o.idordem);
        q.open();
        r = q.fetchAll();
    } catch (const db::Error& e) {
        if (!e.isLockConflict())
            throw;
        throw db::Error(em_uso(o.nordem));
    }
    if (r.empty())
        throw db::Error(QStringLiteral("Registro não localizado!"));
    QList<qlonglong> lidas, gravadas;
    for (const documentos::Parcela& p : parcelas)
        if (p.salva())
            lidas << p.id.toLongLong();
    for (const documentos::Parcela& p : parcelas_os(db, o.idordem))
        gravadas << p.id.toLongLong();
    std::sort(lidas.begin(), lidas.end());
    if (documentos::decimal(r.front()[0]) != o.vltotal || centavos(r.front()[1]) != o.vlsaldo || lidas != gravadas)
        throw db::Error(QStringLiteral("A OS %1 foi faturada ou alterada em outro terminal. Nada foi gravado: feche o faturamento e"
                                       " abra-o novamente.")
                            .arg(o.nordem));
}

// The conclusion's status read under the order's lock: an order another terminal concluded since
// the question was asked is not concluded again.
void confere_nao_concluida(db::Database& db, const OrdemFat& o, const QString& concluida)
{
    QVariant situacao;
    try {
        situacao = db::scalar(db, QStringLiteral("select situacao from ordemservico where idordem = :id with lock"),
                              {{QStringLiteral("id"), o.idordem}});
    } catch (const db::Error& e) {
        if (!e.isLockConflict())
            throw;
        throw db::Error(em_uso(o.nordem));
    }
    if (situacao.toString() == concluida)
        throw db::Error(QStringLiteral("A OS %1 já foi concluída em outro terminal. Nada foi gravado.").arg(o.nordem));
}

} // namespace

std::optional<OrdemFat> ordem_fat(db::Database& db, const QVariant& idordem)
{
    db::Query q(db, QStringLiteral("select idordem, empresa, nordem, idcliente, nomecliente, situacao, centrocusto, planodeconta,"
                                   " tecnico, idplanodeconta, centrocusto_terc, planodeconta_terc, idplanodeconta_terc, vltotal,"
                                   " vlpecas, vlsaldo, vltercerizado, dataentrega from ordemservico where idordem = :id"));
    q.bind(QStringLiteral("id"), idordem);
    q.open();
    if (q.eof())
        return std::nullopt;
    OrdemFat o;
    o.idordem = q.value(0);
    o.empresa = q.value(1).toInt();
    o.nordem = q.value(2).toString();
    o.idcliente = q.value(3).toString();
    o.nomecliente = q.value(4).toString();
    o.situacao = q.value(5).toString();
    o.centrocusto = q.value(6).toString();
    o.planoconta = q.value(7).toString();
    o.tecnico = q.value(8).toString();
    o.idplanoconta = q.value(9);
    o.centrocustoTerc = q.value(10).toString();
    o.planocontaTerc = q.value(11).toString();
    o.idplanocontaTerc = q.value(12);
    o.vltotal = documentos::decimal(q.value(13));
    o.vlpecas = documentos::decimal(q.value(14));
    o.vlsaldo = centavos(q.value(15));
    o.vltercerizado = centavos(q.value(16));
    o.dataentrega = q.value(17).toDate();
    return o;
}

std::vector<TermoOS> termos_da_especie(db::Database& db, int empresa, const QString& especie)
{
    db::Query q(db, kTermos + QStringLiteral(" order by descricao"));
    q.bind(QStringLiteral("pempresa"), empresa).bind(QStringLiteral("e"), especie);
    return le_termos(q);
}

std::optional<TermoOS> termo_por_codigo(db::Database& db, int empresa, const QString& especie, const QString& codigo)
{
    db::Query q(db, kTermos + QStringLiteral(" and codigo = :c order by descricao"));
    q.bind(QStringLiteral("pempresa"), empresa).bind(QStringLiteral("e"), especie).bind(QStringLiteral("c"), codigo);
    auto r = le_termos(q);
    if (r.empty())
        return std::nullopt;
    return r.front();
}

Totais totais(const OrdemFat& o, const money::Decimal& pdesconto, const money::Decimal& pacrescimo)
{
    Totais t;
    t.total = o.vltotal.centavos();
    t.faturado = o.vlsaldo;
    t.desconto = percentual_do_total(o.vltotal, pdesconto);
    t.acrescimo = percentual_do_total(o.vltotal, pacrescimo);
    return t;
}

bool conclusao_devida(const Totais& t, Centavos faturado)
{
    return faturado + t.desconto - t.acrescimo >= t.total;
}

std::vector<documentos::Parcela> parcelas_os(db::Database& db, const QVariant& idordem)
{
    // sorted here: an ORDER BY on the key makes the engine walk the whole key index for the few rows
    db::Query q(db, QStringLiteral("select idfatos, formapagto, vencto, valor, datafat from fatos where idos = :id"));
    q.bind(QStringLiteral("id"), idordem);
    std::vector<documentos::Parcela> r;
    for (q.open(); !q.eof(); q.next())
        r.push_back({QString(), q.value(1).toString(), q.value(2).toDate(), centavos(q.value(3)), q.value(0), q.value(4).toDate()});
    std::sort(r.begin(), r.end(), [](const documentos::Parcela& a, const documentos::Parcela& b) { return a.id.toLongLong() < b.id.toLongLong(); });
    return r;
}

std::vector<documentos::Parcela> lanca(Centavos aFaturar, const documentos::TermoPagto& termo, const QString& especie, const QDate& hoje)
{
    auto plano = documentos::gera_parcelas(money::Decimal::de_centavos(aFaturar), termo, hoje, especie,
                                           documentos::ModoParcelas::Corta, hoje);
    if (!plano)
        return {};
    // labelled at the posting, by the row's place among every row of the order
    for (documentos::Parcela& p : plano->parcelas)
        p.parcela.clear();
    return std::move(plano->parcelas);
}

QString recusa_parcelas(db::Database& db, int empresa, const std::vector<documentos::Parcela>& parcelas)
{
    db::Query q(db, QStringLiteral("select count(*) from grupofin where empresa = :e and tipo = 'ES' and descricao = :d"));
    const int n = int(parcelas.size());
    for (int i = 0; i < n; ++i) {
        const documentos::Parcela& p = parcelas[size_t(i)];
        if (p.salva() || p.valor == Centavos())
            continue;
        // named as the posting labels it: its place among every row of the order
        const QString qual = QStringLiteral("Parcela ") + documentos::rotulo_parcela(i + 1, n) + QStringLiteral(": ");
        if (p.forma.trimmed().isEmpty())
            return qual + QStringLiteral("informe a forma de pagamento.");
        q.bind(QStringLiteral("e"), empresa).bind(QStringLiteral("d"), p.forma).open();
        const bool cadastrada = q.value(0).toInt() > 0;
        q.close();
        if (!cadastrada)
            return qual + QStringLiteral("a forma de pagamento \"%1\" não está cadastrada como espécie de faturamento.").arg(p.forma);
    }
    return {};
}

RecusaPlano confere_plano(const std::vector<documentos::Parcela>& parcelas)
{
    const int n = int(parcelas.size());
    for (int i = 0; i < n; ++i) {
        documentos::Parcela p = parcelas[size_t(i)];
        p.parcela = documentos::rotulo_parcela(i + 1, n);
        if (const QString t = documentos::Validacao().plano({p}).texto(); !t.isEmpty())
            return {t, i};
    }
    return {};
}

Centavos grava_parcelas(db::Database& db, const OrdemFat& o, std::vector<documentos::Parcela>& parcelas, const QVariant& contapadraofat,
                        const os::Sessao& s, os::TravaOS* trava)
{
    if (const RecusaPlano r = confere_plano(parcelas))
        throw db::Error(r.texto);
    if (const QString r = recusa_parcelas(db, s.empresa, parcelas); !r.isEmpty())
        throw db::Error(r);
    std::vector<documentos::Parcela> novas = parcelas;
    const QDate hoje = s.agora.date();
    Solta lock(trava);
    Centavos soma;
    try {
        db::emUnidade(db, [&] {
            confere_faturamento(db, o, parcelas);
            DocumentoFaturado doc;
            doc.origem = OrigemFaturamento::OrdemServico;
            doc.numero = o.nordem;
            doc.id = o.idordem.toInt();
            doc.idcliente = o.idcliente;
            doc.cliente = o.nomecliente;
            doc.idplanoconta = o.idplanoconta;
            doc.planoconta = o.planoconta;
            doc.centrocusto = o.centrocusto;
            doc.total = o.vltotal;
            doc.empresa = o.empresa;
            const SessaoFaturamento sessao{s.empresa, s.login, contapadraofat, hoje};
            CrediarioAberto crediario;
            const int n = int(novas.size());
            int i = 0;
            for (documentos::Parcela& p : novas) {
                ++i;
                soma += p.valor;
                db::Record r(db, QStringLiteral("FATOS"), QStringLiteral("IDFATOS"), QStringLiteral("GEN_FATOS_ID"));
                const bool nova = !p.salva();
                if (!nova && !r.load(p.id))
                    throw db::Error(QStringLiteral("Registro não localizado!"));
                r.setValue(QStringLiteral("FORMAPAGTO"), p.forma);
                r.setValue(QStringLiteral("VENCTO"), p.vencto);
                r.setValue(QStringLiteral("VALOR"), p.valor.reais());
                if (nova) {
                    r.setValue(QStringLiteral("NORDEM"), o.nordem);
                    r.setValue(QStringLiteral("EMPRESA"), o.empresa);
                    r.setValue(QStringLiteral("IDOS"), o.idordem);
                    r.setValue(QStringLiteral("DATAFAT"), hoje);
                    p.datafat = hoje;
                }
                p.id = r.post();
                if (nova && p.valor != Centavos()) {
                    const documentos::Parcela f{documentos::rotulo_parcela(i, n), p.forma, p.vencto, p.valor};
                    gera_contas_receber(db, doc, {f}, sessao, &crediario, i);
                }
            }
            db::execute(db, QStringLiteral("update ordemservico set vlsaldo = :v where idordem = :id"),
                        {{QStringLiteral("v"), soma.reais()}, {QStringLiteral("id"), o.idordem}});
            // the kinds read again after the posting read them: one deleted or renamed by another
            // terminal since the check above (which the posting would pass over, booking the
            // instalment nowhere) is seen here, and the unit keeps nothing
            if (const QString r = recusa_parcelas(db, s.empresa, parcelas); !r.isEmpty())
                throw db::Error(r);
        });
    } catch (...) {
        lock.falhou();
        throw;
    }
    parcelas = std::move(novas);
    return soma;
}

namespace {

// The lines a conclusion takes out of stock: those with a code and a quantity (a refused
// lot-controlled product has none) that have not left it yet. An order concluded before (its
// status changed back since) has its lines "Baixado": they went at the first conclusion and do
// not go again; a reversal clears the marks, so a reversed order goes out whole.
QString linhas_da_conclusao(bool baixaManual)
{
    return QStringLiteral("select idosprod, nprod, descricao, qtde, valor, valortotal from osprod"
                          " where nprod <> '' and qtde is not null and idordem = :id%1 order by idosprod")
        .arg(baixaManual ? QStringLiteral(" and baixa = 'Sim'") : QStringLiteral(" and coalesce(baixa, '') <> 'Baixado'"));
}

} // namespace

std::optional<MovimentoGravado> baixa_estoque_conclusao(db::Database& db, const OrdemFat& o, bool baixaManual, const os::Sessao& s,
                                                        std::vector<UnidadeSerie>* series)
{
    db::Query q(db, linhas_da_conclusao(baixaManual));
    q.bind(QStringLiteral("id"), o.idordem);
    q.open();
    const std::vector<db::Row> linhas = q.fetchAll();
    if (linhas.empty())
        return std::nullopt;
    Movimento m;
    m.empresa = o.empresa;
    m.tipo = movimento::saida;
    m.historico = QStringLiteral("Ordem de Serviço");
    m.origem = OrigemMovimento::OrdemServico;
    m.idorigem = o.idordem;
    m.numeropedido = o.nordem;
    m.responsavel = o.tecnico;
    m.data = s.agora.date();
    m.totalitens = documentos::coluna(o.vlpecas);
    m.status = movimento::concluido;
    for (const db::Row& l : linhas)
        m.linhas.push_back({l[1].toString(), l[2].toString(), documentos::decimal(l[3]), documentos::decimal(l[4]), documentos::decimal(l[5]), {}});
    // the picker lists one row per unit: a line past its bound stops the whole save
    if (auto recusa = recusa_unidades_serie(db, o.empresa, m))
        throw db::Error(*recusa);
    // in manual mode the picker lists only the lines this exit takes, read before they turn "Baixado"
    if (series)
        *series = unidades_serie(db, o.empresa, {FonteSeries::OrdemServico, o.idordem.toString(), baixaManual});
    const MovimentoGravado g = gera_movimento_estoque(db, m);
    db::Query marca(db, QStringLiteral("update osprod set baixa = 'Baixado', databaixa = coalesce(databaixa, :hoje) where idosprod = :id"));
    for (const db::Row& l : linhas) {
        marca.bind(QStringLiteral("hoje"), s.agora.date()).bind(QStringLiteral("id"), l[0]);
        marca.exec();
    }
    return g;
}

QString sem_situacao_concluida()
{
    return QStringLiteral("A situação de OS concluída não está definida.\n"
                          "Escolha a \"Situação de OS Concluída\" nas configurações (Ordem de Serviço) antes de concluir.");
}

Conclusao conclui_os(db::Database& db, const OrdemFat& o, const os::ConfigOS& cfg, const os::Sessao& s)
{
    // without the setting the order would lose its status and never count as concluded
    if (cfg.situacaoConcluida.trimmed().isEmpty())
        throw db::Error(sem_situacao_concluida());
    Conclusao c;
    db::emUnidade(db, [&] {
        confere_nao_concluida(db, o, cfg.situacaoConcluida);
        db::execute(db, QStringLiteral("update ordemservico set situacao = :s, dataentrega = coalesce(dataentrega, :hoje) where idordem = :id"),
                    {{QStringLiteral("s"), cfg.situacaoConcluida}, {QStringLiteral("hoje"), s.agora.date()}, {QStringLiteral("id"), o.idordem}});
        os::grava_historico(db, o.idordem, o.empresa, cfg.situacaoConcluida, s);
        c.movimento = baixa_estoque_conclusao(db, o, cfg.baixaManual, s, &c.series);
    });
    return c;
}

std::vector<Terceirizado> terceirizados(db::Database& db, const OrdemFat& o)
{
    std::vector<Terceirizado> r;
    // sorted here, as the instalments are
    db::Query f(db, QStringLiteral("select idfatosterc, codfornecedor, fornecedor, valor, vencto, datafat from fatosterc where idos = :id"));
    f.bind(QStringLiteral("id"), o.idordem);
    std::vector<std::pair<qint64, Terceirizado>> lidos;
    for (f.open(); !f.eof(); f.next())
        lidos.push_back({f.value(0).toLongLong(),
                         {f.value(1).toString(), f.value(2).toString(), centavos(f.value(3)), f.value(4).toDate(), f.value(5).toDate()}});
    std::sort(lidos.begin(), lidos.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [id, t] : lidos)
        r.push_back(std::move(t));
    if (o.vltercerizado == Centavos())
        return r;
    db::Query q(db, QStringLiteral("select o.codfornecedor, max(o.fornecedor) fornecedor, sum(o.valortotal) valortotal from osservterc o"
                                   " where o.idordem = :id and o.codfornecedor not in"
                                   " (select f.codfornecedor from fatosterc f where f.idos = o.idordem and f.codfornecedor is not null)"
                                   " group by o.codfornecedor"));
    q.bind(QStringLiteral("id"), o.idordem);
    for (q.open(); !q.eof(); q.next())
        r.push_back({q.value(0).toString(), q.value(1).toString(), centavos(q.value(2)), QDate(), QDate()});
    return r;
}

bool vencimentos_preenchidos(const std::vector<Terceirizado>& linhas)
{
    for (const Terceirizado& t : linhas)
        if (!t.codfornecedor.isEmpty() && !t.vencto.isValid())
            return false;
    return true;
}

int fatura_terceirizados(db::Database& db, const OrdemFat& o, const std::vector<Terceirizado>& linhas, const QDate& hoje)
{
    if (!vencimentos_preenchidos(linhas))
        throw db::Error(QStringLiteral("Não foi possível realizar o faturamento dos serviços tercerizados, pois o vencimento é obrigatório."));
    documentos::Validacao v;
    for (const Terceirizado& t : linhas)
        if (!t.datafat.isValid())
            v.data(t.vencto, QStringLiteral("Vencimento - ") + t.fornecedor);
    v.exige();
    int n = 0;
    db::emUnidade(db, [&] {
        for (const Terceirizado& t : linhas) {
            if (!t.vencto.isValid() || t.datafat.isValid())
                continue;
            db::Record p(db, QStringLiteral("CONTASPAG"), QStringLiteral("IDCONTAPAG"), QStringLiteral("GEN_CONTASPAG_ID"));
            p.setValue(QStringLiteral("DATACAD"), hoje);
            p.setValue(QStringLiteral("PARCELA"), QStringLiteral("01/01"));
            p.setValue(QStringLiteral("SITUACAO"), QStringLiteral("a Pagar"));
            p.setValue(QStringLiteral("ANEXOS"), QStringLiteral("Não"));
            p.setValue(QStringLiteral("NOMECONTA"), QStringLiteral("Serviços Terceirizados - OS: ") + o.nordem);
            p.setValue(QStringLiteral("NDOC"), o.nordem);
            p.setValue(QStringLiteral("DATAVENCTO"), t.vencto);
            p.setValue(QStringLiteral("VALOR"), t.valor.reais());
            p.setValue(QStringLiteral("FORNEORFUNC"), QStringLiteral("Fornecedor"));
            p.setValue(QStringLiteral("IDFORNE"), t.codfornecedor);
            p.setValue(QStringLiteral("FORNECEDOR"), t.fornecedor);
            p.setValue(QStringLiteral("IDPLANOCONTA"), o.idplanocontaTerc);
            p.setValue(QStringLiteral("GRUPO"), o.planocontaTerc);
            p.setValue(QStringLiteral("CENTROCUSTO"), o.centrocustoTerc);
            p.setValue(QStringLiteral("EMPRESA"), o.empresa);
            p.setValue(QStringLiteral("IDOS"), o.idordem);
            p.insert();
            db::Record f(db, QStringLiteral("FATOSTERC"), QStringLiteral("IDFATOSTERC"), QStringLiteral("GEN_FATOSTERC_ID"));
            f.setValue(QStringLiteral("CODFORNECEDOR"), t.codfornecedor);
            f.setValue(QStringLiteral("FORNECEDOR"), t.fornecedor);
            f.setValue(QStringLiteral("VALOR"), t.valor.reais());
            f.setValue(QStringLiteral("VENCTO"), t.vencto);
            f.setValue(QStringLiteral("IDOS"), o.idordem);
            f.setValue(QStringLiteral("NORDEM"), o.nordem);
            f.setValue(QStringLiteral("EMPRESA"), o.empresa);
            f.setValue(QStringLiteral("DATAFAT"), hoje);
            f.insert();
            ++n;
        }
    });
    return n;
}

} // namespace osfat
