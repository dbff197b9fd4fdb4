#include "finance/crediario/crediario.h"

#include "core/documentos/linhas.h"
#include "core/documentos/validacao.h"
#include "finance/contas/contas.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/db/Unidade.h"

#include <QLocale>
#include <algorithm>
#include <QRegularExpression>

namespace crediario {

using money::Centavos;
using money::Decimal;
using money::Fracao;

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

Centavos cents(const QVariant& v) { return documentos::decimal(v).centavos(); }
QVariant inteiro_ou_nulo(int v) { return v == 0 ? QVariant() : QVariant(v); }

// The columns every instalment of the contract takes from it.
void colunas_parcela(db::Record& r, const Contrato& c, const Parcela& p, const QDate& hoje)
{
    r.setValue(S("IDCREDIARIO"), c.id);
    r.setValue(S("PARCELA"), p.plano.parcela.left(20));
    r.setValue(S("SITUACAO"), kAReceber);
    r.setValue(S("DATACAD"), hoje);
    r.setValue(S("DATAVENCTO"), p.plano.vencto);
    r.setValue(S("VALOR"), p.plano.valor.reais());
    r.setValue(S("IDCLIENTE"), c.idcliente.left(20));
    r.setValue(S("CLIENTE"), c.nomecliente.left(150));
    r.setValue(S("EMPRESA"), c.empresa);
    r.setValue(S("IDOS"), inteiro_ou_nulo(c.idos));
    r.setValue(S("IDVENDA"), inteiro_ou_nulo(c.idvenda));
    r.setValue(S("ESPECIE"), kEspecie);
    r.setValue(S("ANEXOS"), S("Não"));
    r.setValue(S("CENTROCUSTO"), c.centrocusto.left(100));
    r.setValue(S("GRUPO"), c.grupo.left(100));
    r.setValue(S("IDPLANOCONTA"), c.idplanoconta.isNull() ? QVariant() : QVariant(c.idplanoconta.toInt()));
    r.setValue(S("TIPODOC"), c.tipodoc.left(50));
    r.setValue(S("NDOC"), c.ndoc.left(20));
}

// An instalment's value and due date within what the documents hold: past the limit no payment
// could settle it, and a date outside the contract's own years is no due date.
QString recusa_parcela(const QDate& vencto, const Decimal& valor, const QString& valorCampo, const QString& venctoCampo)
{
    return documentos::Validacao().numero(valor, valorCampo).data(vencto, venctoCampo).texto();
}

// Every instalment, before anything is written.
void valida_parcelas(const std::vector<Parcela>& novas)
{
    for (const Parcela& p : novas)
        if (const QString r = recusa_parcela(p.plano.vencto, Decimal::de_centavos(p.plano.valor), S("Valor Parcela"), S("Vencimento"));
            !r.isEmpty())
            throw db::Error(S("Parcela ") + p.plano.parcela + S(": ") + r);
}

std::vector<int> insere_parcelas(db::Database& db, const Contrato& c, const std::vector<Parcela>& novas, const QDate& hoje)
{
    std::vector<int> ids;
    for (const Parcela& p : novas) {
        db::Record r(db, S("CONTASREC"), S("IDCONTAREC"), S("GEN_CONTASREC_ID"));
        colunas_parcela(r, c, p, hoje);
        ids.push_back(r.insert().toInt());
    }
    return ids;
}

} // namespace

QStringList situacoes() { return {S("Aberto"), S("Fechado")}; }
QStringList vencimentos() { return {S("Todos"), S("Somente Vencidas")}; }
QStringList campos_busca() { return {S("Histórico"), S("Cod. Cli."), S("Cliente")}; }

db::Consulta consulta(const Filtro& f)
{
    db::Consulta c;
    const QString t = f.texto.trimmed();
    // A typed text is looked for, as plain bytes without wildcards, in the narrow upper-cased
    // copy of the contracts (crediariobusca), joined then to the few contracts found.
    const bool busca = !t.isEmpty();
    // The copy is read whole, in storage order: walking its status index row by row cost more
    // than the byte search itself.
    QString w = busca ? S("b.empresa + 0 = :pempresa and b.situacao || '' = :psituacao")
                      : S("c.empresa = :pempresa and c.situacao = :psituacao");
    c.parametros[S("pempresa")] = f.empresa;
    c.parametros[S("psituacao")] = situacoes().contains(f.situacao) ? f.situacao : situacoes().first();
    if (f.somenteVencidas) {
        // any instalment due before today counts, paid or not
        w += S(" and exists (select 1 from contasrec v where v.idcrediario = c.idcrediario and v.datavencto < :phoje)");
        c.parametros[S("phoje")] = f.hoje;
    }
    if (busca) {
        static const char* const cols[] = {"b.nmovimento", "b.idcliente", "b.nomecliente"};
        const int k = f.campo >= 0 && f.campo < 3 ? f.campo : 0;
        w = S("%1 containing cast(:ptexto as varchar(1000) character set octets) and ").arg(QLatin1String(cols[k])) + w;
        c.parametros[S("ptexto")] = k == 1 ? t : t.toUpper();
    }
    // The next instalment is the open one with the lowest id, whatever its due date; the id is
    // an expression so that the engine reads the contract's few instalments instead of walking
    // the whole key index in order.
    c.sql = S("select * from (select c.idcrediario, c.datalancamento, c.nmovimento, c.idcliente, c.nomecliente, c.situacao, c.obs,"
              " c.empresa, c.idvenda, c.idos,"
              " (select count(*) from contasrec q where q.idcrediario = c.idcrediario) as qtdeparcelas,"
              " p.datavencto as venctoprox, p.valor as valorprox"
              " from %1"
              " left join contasrec p on p.idcontarec = (select min(m.idcontarec + 0) from contasrec m"
              " where m.idcrediario = c.idcrediario and m.situacao = 'a Receber')"
              " where ")
                .arg(busca ? S("crediariobusca b join crediario c on c.idcrediario = b.idcrediario") : S("crediario c"))
            + w + S(") x");
    return c;
}

QVariantMap le_crediario(db::Database& db, int empresa, int id)
{
    const auto l = db::le_linhas(db, S("select * from crediario where idcrediario = :id and empresa = :e"),
                                 {{S("id"), id}, {S("e"), empresa}}, 1);
    return l.empty() ? QVariantMap() : l.front();
}

namespace {

// The stored row a save compares with what its editor read.
documentos::Retrato retrato_contrato(db::Database& db, int id)
{
    documentos::Retrato r;
    r.le(db, S("select * from crediario where idcrediario = :id"), {{S("id"), id}});
    return r;
}

} // namespace

std::optional<Contrato> le_contrato(db::Database& db, int empresa, int id)
{
    // read before the copy: a change committed in between is refused rather than missed
    documentos::Retrato lido = retrato_contrato(db, id);
    const QVariantMap l = le_crediario(db, empresa, id);
    if (l.isEmpty())
        return std::nullopt;
    Contrato c = contrato(l);
    c.lido = std::move(lido);
    return c;
}

int crediario_da_venda(db::Database& db, int empresa, int idvenda)
{
    const QVariant v = db::scalar(db, S("select min(idcrediario) from crediario where idvenda = :v and empresa = :e"),
                                  {{S("v"), idvenda}, {S("e"), empresa}});
    return v.isNull() ? 0 : v.toInt();
}

std::vector<Parcela> parcelas(db::Database& db, int empresa, int idcrediario, const QString& situacao, bool porVencimento)
{
    QString sql = S("select idcontarec, parcela, datavencto, datapag, valor, valorpag, valordescjur, situacao, idcliente, cliente,"
                    " grupo, idvenda, idos from contasrec where idcrediario = :c and empresa = :e");
    QVariantHash p{{S("c"), idcrediario}, {S("e"), empresa}};
    if (!situacao.isEmpty()) {
        sql += S(" and situacao = :s");
        p[S("s")] = situacao;
    }
    sql += porVencimento ? S(" order by datavencto, idcontarec") : S(" order by idcontarec");
    std::vector<Parcela> r;
    for (const QVariantMap& l : db::le_linhas(db, sql, p)) {
        Parcela x;
        x.id = l.value(S("IDCONTAREC")).toInt();
        x.plano.parcela = l.value(S("PARCELA")).toString();
        x.plano.forma = kEspecie;
        x.plano.vencto = l.value(S("DATAVENCTO")).toDate();
        x.pagamento = l.value(S("DATAPAG")).toDate();
        x.plano.valor = cents(l.value(S("VALOR")));
        x.pago = cents(l.value(S("VALORPAG")));
        x.jurosdesc = cents(l.value(S("VALORDESCJUR")));
        x.situacao = l.value(S("SITUACAO")).toString();
        x.idcliente = l.value(S("IDCLIENTE")).toString();
        x.cliente = l.value(S("CLIENTE")).toString();
        x.grupo = l.value(S("GRUPO")).toString();
        x.idvenda = l.value(S("IDVENDA")).toInt();
        x.idos = l.value(S("IDOS")).toInt();
        r.push_back(std::move(x));
    }
    return r;
}

Cor cor(const QString& situacao, const QDate& vencto, const QDate& hoje)
{
    if (situacao == kRecebida)
        return Cor::Verde;
    if (situacao == QLatin1String("Cancelada"))
        return Cor::Oliva;
    if (situacao != kAReceber || !vencto.isValid())
        return Cor::Preto;
    const qint64 dias = hoje.daysTo(vencto);
    if (dias <= 0)
        return Cor::Vermelho;
    return dias <= 3 ? Cor::Roxo : Cor::Preto;
}

std::optional<QString> confere_uma(const QString& parcela, const QDate& vencto, const QString& valor)
{
    static const QRegularExpression numero(S("^\\d\\d/\\d\\d$"));
    if (!numero.match(parcela.trimmed()).hasMatch())
        return S("Informe o número da parcela no formato 00/00.");
    if (!vencto.isValid())
        return S("Informe uma data de vencimento válida.");
    const auto v = Decimal::le(valor);
    if (!v || v->negativo())
        return S("Informe um valor de parcela válido.");
    if (const QString r = recusa_parcela(vencto, *v, S("Valor Parcela"), S("Vencimento")); !r.isEmpty())
        return r;
    return std::nullopt;
}

std::optional<QString> confere_lote(const Lote& l)
{
    if (l.inicial < 1 || l.final < l.inicial || l.final > l.inicial + 120)
        return S("A parcela final deve estar entre a inicial e a inicial + 120.");
    if (l.intervalo == Intervalo::Dias && l.dias < 1)
        return S("Informe o número de dias entre as parcelas.");
    if (!l.primeira.isValid())
        return S("Informe uma data de vencimento válida.");
    if (l.valor < Centavos())
        return S("Informe um valor de parcela válido.");
    if (const QString r = recusa_parcela(l.primeira, Decimal::de_centavos(l.valor), S("Valor de cada parcela"), S("Vencimento da 1ª"));
        !r.isEmpty())
        return r;
    // the last one's due date too
    const std::vector<Parcela> todas = parcelas_lote_sem_conferir(l);
    if (!todas.empty())
        if (const QString r = documentos::Validacao().data(todas.back().plano.vencto, S("Vencimento")).texto(); !r.isEmpty())
            return S("Parcela ") + todas.back().plano.parcela + S(": ") + r;
    return std::nullopt;
}

std::vector<Parcela> parcelas_lote(const Lote& l)
{
    if (confere_lote(l))
        return {};
    return parcelas_lote_sem_conferir(l);
}

std::vector<Parcela> parcelas_lote_sem_conferir(const Lote& l)
{
    std::vector<Parcela> r;
    documentos::TermoPagto t;
    t.qtdeparc = l.final - l.inicial + 1;
    t.primeira = l.inicial;
    t.emMeses = l.intervalo == Intervalo::Mensal;
    t.vencinicial = t.intdias = t.emMeses ? 1 : l.dias;
    const auto plano = documentos::gera_parcelas(Decimal::de_centavos(l.valor), t, l.primeira, kEspecie,
                                                 documentos::ModoParcelas::Repete, l.primeira);
    if (plano)
        for (const documentos::Parcela& p : plano->parcelas) {
            Parcela x;
            x.plano = p;
            r.push_back(std::move(x));
        }
    return r;
}

FaixaFinal faixa_final(int inicial, int final)
{
    return {inicial, inicial + 120, std::clamp(final, inicial, inicial + 120)};
}

Contrato contrato(const QVariantMap& l)
{
    const auto t = [&](const char* c) { return l.value(S(c)).toString(); };
    Contrato c;
    c.id = l.value(S("IDCREDIARIO")).toInt();
    c.idcliente = t("IDCLIENTE");
    c.nomecliente = t("NOMECLIENTE");
    c.situacao = t("SITUACAO");
    c.anota = t("ANOTA");
    c.obs = t("OBS");
    c.nmovimento = t("NMOVIMENTO");
    c.grupo = t("GRUPO");
    c.tipodoc = t("TIPODOC");
    c.ndoc = t("NDOC");
    c.centrocusto = t("CENTROCUSTO");
    c.datalancamento = l.value(S("DATALANCAMENTO")).toDate();
    c.dataencerra = l.value(S("DATAENCERRA")).toDate();
    c.idplanoconta = l.value(S("IDPLANOCONTA"));
    c.idos = l.value(S("IDOS")).toInt();
    c.idvenda = l.value(S("IDVENDA")).toInt();
    c.empresa = l.value(S("EMPRESA")).toInt();
    return c;
}

std::optional<QString> confere_contrato(const Contrato& c)
{
    if (c.nomecliente.trimmed().isEmpty())
        return S("Campo \"Cliente\" de preenchimento obrigatório.");
    for (const QDate& d : {c.datalancamento, c.dataencerra})
        if (d.isValid() && (d.year() < 1900 || d.year() > 2099))
            return S("Data fora do intervalo permitido (01/01/1900 a 31/12/2099).");
    return std::nullopt;
}

int grava_crediario(db::Database& db, Contrato& c, const std::vector<Parcela>& novas, const QDate& hoje)
{
    if (const auto r = confere_contrato(c))
        throw db::Error(*r);
    valida_parcelas(novas);
    const QVariant plano = c.idplanoconta.isNull() ? QVariant() : QVariant(c.idplanoconta.toInt());
    const QVariantHash colunas{
        {S("IDCLIENTE"), c.idcliente.left(20)}, {S("NOMECLIENTE"), c.nomecliente.left(70)}, {S("SITUACAO"), c.situacao.left(20)},
        {S("ANOTA"), c.anota.left(2000)},      {S("OBS"), c.obs.left(150)},                {S("NMOVIMENTO"), c.nmovimento.left(40)},
        {S("GRUPO"), c.grupo.left(100)},       {S("TIPODOC"), c.tipodoc.left(50)},         {S("NDOC"), c.ndoc.left(20)},
        {S("CENTROCUSTO"), c.centrocusto.left(100)},
        {S("DATAENCERRA"), c.dataencerra.isValid() ? QVariant(c.dataencerra) : QVariant()},
        {S("IDPLANOCONTA"), plano}};
    return db::emUnidade(db, [&] {
        int id = c.id;
        if (id == 0) {
            db::Record r(db, S("CREDIARIO"), S("IDCREDIARIO"), S("GEN_CREDIARIO_ID"));
            r.setValue(S("EMPRESA"), c.empresa);
            r.setValue(S("DATALANCAMENTO"), c.datalancamento.isValid() ? c.datalancamento : hoje);
            r.setValue(S("IDVENDA"), inteiro_ou_nulo(c.idvenda));
            r.setValue(S("IDOS"), inteiro_ou_nulo(c.idos));
            // a box left empty stays null, as a contract the posting creates
            for (auto it = colunas.cbegin(); it != colunas.cend(); ++it)
                if (!it.value().toString().isEmpty())
                    r.setValue(it.key(), it.value());
            id = r.insert().toInt();
        } else {
            // held to the commit: what was read is what is written over
            if (!db::scalar(db, S("select 1 from crediario where idcrediario = :id and empresa = :e with lock"),
                            {{S("id"), id}, {S("e"), c.empresa}})
                     .isValid())
                throw db::Error(S("O crediário %1 foi excluído em outro terminal. Nada foi gravado.").arg(id));
            if (retrato_contrato(db, id) != c.lido)
                throw db::Error(S("O crediário %1 foi alterado em outro terminal. Nada foi gravado: feche o crediário e abra-o "
                                  "novamente.").arg(id));
            QStringList sets;
            QVariantHash p = colunas;
            for (auto it = colunas.cbegin(); it != colunas.cend(); ++it)
                sets << it.key() + S(" = :") + it.key();
            if (c.datalancamento.isValid()) {
                sets << S("DATALANCAMENTO = :DATALANCAMENTO");
                p[S("DATALANCAMENTO")] = c.datalancamento;
            }
            sets.sort();
            p[S("ID")] = id;
            db::execute(db, S("update crediario set ") + sets.join(S(", ")) + S(" where idcrediario = :ID"), p);
        }
        c.id = id;
        insere_parcelas(db, c, novas, hoje);
        db::execute(db,
                    S("update contasrec set centrocusto = :cc, grupo = :g, idplanoconta = :pl, tipodoc = :td, ndoc = :nd"
                      " where idcrediario = :id and empresa = :e"),
                    {{S("cc"), c.centrocusto.left(100)},
                     {S("g"), c.grupo.left(100)},
                     {S("pl"), plano},
                     {S("td"), c.tipodoc.left(50)},
                     {S("nd"), c.ndoc.left(20)},
                     {S("id"), id},
                     {S("e"), c.empresa}});
        // what the next save of this copy compares against: what it has just written
        c.lido = retrato_contrato(db, id);
        return id;
    });
}

std::vector<int> inclui_parcelas(db::Database& db, const Contrato& c, const std::vector<Parcela>& novas, const QDate& hoje)
{
    if (c.id == 0)
        throw db::Error(S("Grave o crediário antes de lançar parcelas avulsas."));
    valida_parcelas(novas);
    return db::emUnidade(db, [&] { return insere_parcelas(db, c, novas, hoje); });
}

std::optional<QString> situacao_parcela(db::Database& db, int empresa, int idcontarec)
{
    const auto l = db::le_linhas(db, S("select situacao from contasrec where idcontarec = :id and empresa = :e"),
                                 {{S("id"), idcontarec}, {S("e"), empresa}}, 1);
    if (l.empty())
        return std::nullopt;
    return l.front().value(S("SITUACAO")).toString();
}

void exclui_parcela(db::Database& db, int empresa, int idcontarec, const QString& perguntada)
{
    db::emUnidade(db, [&] {
        // the status the user answered for: an instalment received meanwhile was never asked about
        db::Query q(db, S("delete from contasrec where idcontarec = :id and empresa = :e and situacao = :perguntada"
                          " returning idcontarec"));
        q.bind(S("id"), idcontarec).bind(S("e"), empresa).bind(S("perguntada"), perguntada);
        q.exec();
        const bool apagada = !q.value(0).isNull();
        q.close();
        if (apagada)
            return;
        const std::optional<QString> agora = situacao_parcela(db, empresa, idcontarec);
        if (!agora)
            throw db::Error(S("A parcela foi excluída em outro terminal."));
        throw db::Error(S("A parcela mudou para o status \"%1\" em outro terminal. Nada foi excluído: confira a parcela e exclua-a "
                          "novamente, se for o caso.").arg(*agora));
    });
}

void exclui_crediario(db::Database& db, int empresa, int id)
{
    db::emUnidade(db, [&] {
        db::execute(db, S("delete from contasrec where idcrediario = :id and empresa = :e"), {{S("id"), id}, {S("e"), empresa}});
        db::execute(db, S("delete from crediario where idcrediario = :id and empresa = :e"), {{S("id"), id}, {S("e"), empresa}});
    });
}

JurosDesc por_valor(Centavos v, Centavos m)
{
    JurosDesc j;
    j.valor = m;
    j.aPagar = v + m;
    if (v.valor() != 0 && m.valor() != 0)
        j.percentual = Decimal::de_fracao(m.fracao() * Fracao(10000) / v.fracao());
    return j;
}

JurosDesc por_percentual(Centavos v, const Decimal& p)
{
    JurosDesc j;
    j.percentual = p;
    if (!p.zero())
        j.valor = money::arredonda_centavos(v.fracao() * p.fracao() / Fracao(10000));
    j.aPagar = v + j.valor;
    return j;
}

std::optional<QString> confere_pagamento(const Pagamento& p)
{
    if (p.idconta == 0)
        return S("Selecione uma conta para o lançamento.");
    if (!p.data.isValid() || p.data.year() < 1900 || p.data.year() > 2099)
        return S("Informe uma data de pagamento válida.");
    if (p.aPagar < Centavos())
        return S("O desconto não pode ser maior que o valor da parcela.");
    if (p.venctoSaldo.isValid() && (p.venctoSaldo.year() < 1900 || p.venctoSaldo.year() > 2099))
        return S("Informe uma data de vencimento do saldo válida.");
    // past the limit the cash book could not take the payment; interest or discount keeps its sign
    const QString limite = documentos::Validacao()
                               .numero(Decimal::de_centavos(p.valor), S("Valor Parcela"))
                               .numero(Decimal::de_centavos(p.jurosdesc), S("Juros / Desc"), true)
                               .numero(Decimal::de_centavos(p.aPagar), S("Valor a Pagar"))
                               .texto();
    if (!limite.isEmpty())
        return limite;
    return std::nullopt;
}

QString formata(Centavos v)
{
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    return S("R$ ") + br.toString(v.reais(), 'f', 2);
}

QString pergunta_pagamento(const Pagamento& p)
{
    QString t = S("Confirma recebimento da conta?\n\nConta p/ Faturamento: ") + p.nomeConta + S("\nData: ")
                + p.data.toString(S("dd/MM/yyyy")) + S("\nValor Recebido: ") + formata(p.aPagar);
    if (p.lancaSaldo())
        t += S("\n\nSALDO: ") + formata(p.valor - p.aPagar) + S("\nVencimento: ") + p.venctoSaldo.toString(S("dd/MM/yyyy"));
    return t;
}

int paga_parcela(db::Database& db, const Pagamento& p, const QDate& hoje)
{
    if (const auto r = confere_pagamento(p))
        throw db::Error(*r);
    return db::emUnidade(db, [&] {
        confere_conta_escolhida(db, p.idconta, S("Nada foi recebido."));
        db::Query q(db, S("select * from contasrec where idcontarec = :id and empresa = :e with lock"));
        q.bind(S("id"), p.idcontarec).bind(S("e"), p.empresa);
        try {
            q.open();
        } catch (const db::Error& e) {
            if (!e.isLockConflict())
                throw;
            throw db::Error(S("A parcela está sendo paga ou alterada em outro terminal.\nNada foi gravado; tente novamente em instantes."));
        }
        if (q.eof())
            throw db::Error(S("A parcela não foi localizada: ela foi excluída em outro terminal.\nNada foi gravado."));
        QVariantMap c;
        for (int i = 0; i < q.columnCount(); ++i)
            c.insert(q.columns().at(i).toUpper(), q.value(i));
        q.close();
        const auto col = [&](const char* n) { return c.value(S(n)); };
        if (col("SITUACAO").toString() != kAReceber)
            throw db::Error(S("Esta parcela não está mais \"a Receber\" (situação \"%1\"): ela já foi paga em outro terminal.\n"
                              "Nada foi gravado.")
                                .arg(col("SITUACAO").toString()));
        if (cents(col("VALOR")) != p.valor)
            throw db::Error(S("O valor da parcela foi alterado em outro terminal.\nNada foi gravado; abra a parcela novamente."));

        db::execute(db,
                    S("update contasrec set datapag = :d, valorpag = :vp, valordescjur = :dj, situacao = :s where idcontarec = :id"),
                    {{S("d"), p.data},
                     {S("vp"), p.aPagar.reais()},
                     {S("dj"), p.jurosdesc.reais()},
                     {S("s"), kRecebida},
                     {S("id"), p.idcontarec}});

        db::Record m(db, S("ICONTAS"), S("IDICONTA"), S("GEN_ICONTAS_ID"));
        m.setValue(S("IDCONTA"), p.idconta);
        m.setValue(S("DATA"), p.data);
        m.setValue(S("DESCRICAO"), S("Pagamento parcela crediário"));
        m.setValue(S("GRUPO"), col("GRUPO"));
        m.setValue(S("VALOR"), p.aPagar.reais());
        m.setValue(S("IDCONTAREC"), p.idcontarec);
        const QString cliente = col("CLIENTE").toString();
        if (!cliente.isEmpty())
            m.setValue(S("CLIFORNE"), (col("IDCLIENTE").toString() + S(" - ") + cliente).left(150));
        m.setValue(S("FORMAPAGTO"), col("ESPECIE").toString().left(50));
        m.setValue(S("IDVENDA"), col("IDVENDA"));
        m.setValue(S("IDOS"), col("IDOS"));
        m.setValue(S("IDCONSIG"), col("IDCONSIG"));
        m.setValue(S("USUARIO"), p.login.left(50));
        m.setValue(S("ASSOCIADA"), 1);
        m.insert();

        if (!p.lancaSaldo())
            return 0;
        db::Record n(db, S("CONTASREC"), S("IDCONTAREC"), S("GEN_CONTASREC_ID"));
        for (const char* k : {"NOMECONTA", "PARCELA", "NDOC", "IDCLIENTE", "CLIENTE", "EMPRESA", "IDPLANOCONTA", "GRUPO", "IDVENDA",
                              "IDOS", "IDCONSIG", "IDCREDIARIO"})
            n.setValue(S(k), col(k));
        n.setValue(S("DATACAD"), hoje);
        n.setValue(S("DATAVENCTO"), p.venctoSaldo);
        n.setValue(S("VALOR"), (p.valor - p.aPagar).reais());
        n.setValue(S("CENTROCUSTO"), QString());
        n.setValue(S("ESPECIE"), kEspecie);
        n.setValue(S("ANEXOS"), S("Não"));
        n.setValue(S("SITUACAO"), kAReceber);
        const int saldo = n.insert().toInt();
        // the paid instalment names its balance, which the payment's reversal takes back
        db::execute(db, S("update contasrec set idcontarec_saldo = :s where idcontarec = :id"), {{S("s"), saldo}, {S("id"), p.idcontarec}});
        return saldo;
    });
}

Totais totais(const std::vector<Parcela>& ps)
{
    Totais t;
    for (const Parcela& p : ps) {
        if (p.situacao == kRecebida)
            t.pago += p.pago;
        else if (p.situacao == kAReceber)
            t.aPagar += p.plano.valor;
    }
    return t;
}

} // namespace crediario
