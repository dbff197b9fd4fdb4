#include "sales/pedidos/importacoes.h"

#include "platform/db/Consulta.h"
#include "platform/nfe/Nfe.h"
#include "registries/clientes/clientes.h"
#include "platform/db/Query.h"
#include "platform/db/Unidade.h"

namespace pedidos {

using documentos::Linha;

namespace {

QString I(const char* s) { return QString::fromUtf8(s); }
Decimal dec(const QVariantMap& r, const char* c) { return documentos::decimal(r.value(QString::fromLatin1(c))); }
QVariant val(const QVariantMap& r, const char* c) { return r.value(QString::fromLatin1(c)); }

// The common start: a new order under a fresh key, the status of the settings, no lines.
Pedido nova_importacao(const ConfigPedido& c, const QString& vhash, const QVariant& empresa)
{
    Pedido p;
    p.vhash = vhash;
    p.cab[I("EMPRESA")] = empresa;
    p.cab[I("STATUS")] = c.status;
    return p;
}

Linha linha_importada(const QVariantMap& r, const char* valor, bool produto)
{
    Linha l;
    l.servico = !produto;
    l.codigo = r.value(produto ? I("NPROD") : I("NSERV")).toString();
    l.descricao = val(r, "DESCRICAO").toString();
    l.qtde = dec(r, "QTDE");
    l.valor = dec(r, valor);
    if (produto) {
        l.descp = dec(r, "DESCP");
        l.descv = dec(r, "DESCV");
        l.precocompra = dec(r, "PRECOCOMPRA");
        l.precocusto = dec(r, "PRECOCUSTO");
    }
    l.total = dec(r, "VALORTOTAL");
    l.obs = val(r, "OBS").toString();
    return l;
}

QString fim_codigo(const QString& t) { return u'%' + db::likeEscape(t.trimmed()); }

} // namespace

std::optional<Importado> importa_prevenda(db::Database& db, int empresa, const QString& texto, const ConfigPedido& c,
                                          const QString& vhash)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // a capital F: the rest is a card number; a lower-case f is part of a number
    const bool ficha = t.startsWith(u'F');
    const auto achadas = ficha ? db::le_linhas(db, I("select first 1 * from prevenda where empresa = :e and ficha like :f escape '\\'"
                                                     " order by idprevenda desc"),
                                               {{I("e"), empresa}, {I("f"), db::likeEscape(t.mid(1))}})
                               : db::le_linhas(db, I("select first 1 * from prevenda where empresa = :e and codigo like :c escape '\\'"
                                                     " order by codigo"),
                                               {{I("e"), empresa}, {I("c"), fim_codigo(t)}});
    if (achadas.empty())
        return std::nullopt;
    const QVariantMap& pv = achadas.front();
    Importado r;
    r.codigo = val(pv, "CODIGO").toString();
    Pedido& p = r.pedido;
    p = nova_importacao(c, vhash, val(pv, "EMPRESA"));
    auto& h = p.cab;
    h[I("DATAVENDA")] = val(pv, "DATA");
    h[I("HORAVENDA")] = val(pv, "HORA");
    for (auto [venda, ticket] : {std::pair{"TABELAPRECO", "TABELAPRECO"}, {"TABELAPRECOS", "TABELAPRECOS"}, {"FORMAPAGTO", "FORMAPAGTO"},
                                 {"IDCLIENTE", "IDCLIENTE"}, {"NOMECLI", "NOMECLIENTE"}, {"IDVENDEDOR", "IDVENDEDOR"},
                                 {"VENDEDOR", "NOMEVENDEDOR"}})
        h[I(venda)] = val(pv, ticket);
    h[I("IDPLANOCONTA")] = c.planoconta;
    auto& tt = p.totais;
    tt.prod = dec(pv, "TOTALPRODUTOS");
    tt.serv = dec(pv, "TOTALSERV");
    tt.sub = dec(pv, "TOTALSUB");
    tt.desc = dec(pv, "TOTALDESC");
    tt.descp = dec(pv, "TOTALDESCP");
    tt.acr = dec(pv, "TOTALACRE");
    tt.acrp = dec(pv, "TOTALACREP");
    tt.total = dec(pv, "TOTAL");
    const QVariantHash par{{I("e"), empresa}, {I("c"), r.codigo}};
    for (const QVariantMap& l : db::le_linhas(db, I("select i.*, p.precocompra, p.precocusto from iprevenda i left join produtos p"
                                                    " on p.nprod = i.nprod and p.empresa = i.empresa"
                                                    " where i.empresa = :e and i.nprevenda = :c order by i.idiprevenda"),
                                              par))
        p.produtos.push_back(linha_importada(l, "VALORPROD", true));
    for (const QVariantMap& l : db::le_linhas(db, I("select * from iprevenda2 where empresa = :e and nprevenda = :c order by idiprevenda2"), par))
        p.servicos.push_back(linha_importada(l, "VALORSERV", false));
    r.pergunta = I("Deseja alterar o status da pré-venda para CONCLUÍDA ?");
    return r;
}

std::optional<Importado> importa_orcamentos(db::Database& db, int empresa, const QString& texto, const ConfigPedido& c,
                                            const QDateTime& agora, const QString& vhash, QString* erro)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // each number bound on its own; the list's length alone shapes the statement
    const QStringList numeros = t.split(u',').mid(0, 200);
    QStringList marcas;
    QVariantHash par{{I("e"), empresa}};
    for (int i = 0; i < numeros.size(); ++i) {
        marcas << I(":n%1").arg(i);
        par.insert(I("n%1").arg(i), numeros[i]);
    }
    const QString em = I(" norcamento in (") + marcas.join(I(", ")) + u')';
    if (db::le_linhas(db, I("select idcliente from orcamento where empresa = :e and") + em + I(" group by idcliente"), par).size() > 1) {
        if (erro)
            *erro = I("Não é permitido orçamentos de diferentes clientes.");
        return std::nullopt;
    }
    const auto orcs = db::le_linhas(db, I("select * from orcamento where empresa = :e and") + em + I(" order by norcamento"), par);
    if (orcs.empty())
        return std::nullopt;
    Importado r;
    Pedido& p = r.pedido;
    p = nova_importacao(c, vhash, val(orcs.front(), "EMPRESA"));
    auto& h = p.cab;
    auto& tt = p.totais;
    bool faltou = false;
    for (const QVariantMap& o : orcs) {
        const QString n = val(o, "NORCAMENTO").toString();
        r.orcamentos << n;
        h[I("DATAVENDA")] = agora.date();
        h[I("HORAVENDA")] = agora.toString(I("hh:mm"));
        h[I("EMPRESA")] = val(o, "EMPRESA");
        for (const char* col : {"TABELAPRECO", "TABELAPRECOS", "IDCLIENTE", "NOMECLI", "IDVENDEDOR", "VENDEDOR"})
            h[I(col)] = val(o, col);
        h[I("IDPLANOCONTA")] = c.planoconta;
        // the header amounts of every quote summed; the percentages follow below
        tt.desc += dec(o, "DESCONTO");
        tt.acr += dec(o, "ACRESCIMO");
        tt.frete += dec(o, "VLFRETE");
        tt.ipi += dec(o, "VLIPI");
        tt.icmsst += dec(o, "VICMSST");
        const QVariantHash pl{{I("e"), empresa}, {I("n"), n}};
        for (const QVariantMap& l : db::le_linhas(db, I("select i.*, p.precocompra, p.precocusto, p.qtdedisp from iorcamento i left join produtos p"
                                                        " on p.nprod = i.nprod and p.empresa = i.empresa"
                                                        " where i.empresa = :e and i.norcamento = :n order by i.idiorcamento"),
                                                  pl)) {
            if (!c.permite_negativo && dec(l, "QTDE") > dec(l, "QTDEDISP")) {
                faltou = true;
                continue;
            }
            Linha li = linha_importada(l, "VALORPROD", true);
            li.ipi = dec(l, "IPI");
            li.icmsst = dec(l, "ICMSST");
            tt.prod += li.total;
            p.produtos.push_back(std::move(li));
        }
        for (const QVariantMap& l : db::le_linhas(db, I("select * from iorcamento2 where empresa = :e and norcamento = :n order by idiorcamento2"), pl))
            p.servicos.push_back(linha_importada(l, "VALORSERV", false));
        // the quote's services total, not its copied lines
        tt.serv += dec(o, "VALORSERV");
    }
    tt.somatotal();
    if (orcs.size() == 1) {
        tt.descp = dec(orcs.front(), "PDESC");
        tt.acrp = dec(orcs.front(), "PACRE");
    } else {
        tt.descp = tt.sub.zero() ? Decimal() : tt.desc / tt.sub * 100;
        tt.acrp = tt.sub.zero() ? Decimal() : tt.acr / tt.sub * 100;
    }
    p.orcamentos = r.orcamentos;
    // the quote has no payment: the order takes what a new order of its client takes
    const Pedido novo = novo_pedido(db, empresa, c, agora, vhash, h.value(I("IDCLIENTE")).toString(), h.value(I("NOMECLI")).toString());
    const bool doCliente = !novo.texto("FORMAPAGTO").isEmpty();
    h[I("FORMAPAGTO")] = doCliente ? novo.cab.value(I("FORMAPAGTO")) : QVariant(c.especie);
    h[I("CONDPAGTOCOD")] = doCliente ? novo.cab.value(I("CONDPAGTOCOD")) : QVariant(c.condpagto);
    h[I("CONDPAGTO")] = doCliente ? novo.cab.value(I("CONDPAGTO")) : QVariant(c.condpagtodesc);
    if (faltou)
        r.aviso = I("Existem produtos que não foram adicionados no pedido devido a falta no estoque.");
    if (val(orcs.back(), "STATUS").toString() != I("Aprovado"))
        r.pergunta = I("Deseja alterar o status do(s) orçamento(s) para APROVADO ?");
    return r;
}

std::optional<Importado> importa_os(db::Database& db, int empresa, const QString& texto, const ConfigPedido& c,
                                    const QDateTime& agora, const QString& vhash)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const auto achadas =
        db::le_linhas(db, I("select first 1 empresa, idordem, nordem, tabelapreco, tabelaprecos, idplanodeconta, idcliente, nomecliente,"
                            " idvendedor, vendedor, idtecnico, tecnico, vldesconto, vldescontoporc, vlacrescimo, vlacrescimoporc,"
                            " vldeslocamento, vlpecas, vlservicos, vltotal from ordemservico where empresa = :e and nordem like :n escape '\\'"
                            " order by nordem"),
                      {{I("e"), empresa}, {I("n"), fim_codigo(t)}});
    if (achadas.empty())
        return std::nullopt;
    const QVariantMap& os = achadas.front();
    Importado r;
    Pedido& p = r.pedido;
    p = nova_importacao(c, vhash, val(os, "EMPRESA"));
    auto& h = p.cab;
    h[I("DATAVENDA")] = agora.date();
    h[I("HORAVENDA")] = agora.toString(I("hh:mm"));
    for (auto [venda, ordem] : {std::pair{"TABELAPRECO", "TABELAPRECO"}, {"TABELAPRECOS", "TABELAPRECOS"}, {"IDPLANOCONTA", "IDPLANODECONTA"},
                                {"IDCLIENTE", "IDCLIENTE"}, {"NOMECLI", "NOMECLIENTE"}, {"IDVENDEDOR", "IDVENDEDOR"}, {"VENDEDOR", "VENDEDOR"},
                                {"IDTECNICO", "IDTECNICO"}, {"TECNICO", "TECNICO"}})
        h[I(venda)] = val(os, ordem);
    // the order's totals as they stand, whatever its lines add up to
    auto& tt = p.totais;
    tt.desc = dec(os, "VLDESCONTO");
    tt.descp = dec(os, "VLDESCONTOPORC");
    tt.acr = dec(os, "VLACRESCIMO");
    tt.acrp = dec(os, "VLACRESCIMOPORC");
    tt.frete = dec(os, "VLDESLOCAMENTO");
    tt.prod = dec(os, "VLPECAS");
    tt.serv = dec(os, "VLSERVICOS");
    tt.sub = tt.prod + tt.serv;
    tt.total = dec(os, "VLTOTAL");
    const QVariantHash par{{I("e"), empresa}, {I("id"), val(os, "IDORDEM")}};
    for (QVariantMap l : db::le_linhas(db, I("select i.*, p.precocompra, p.precocusto from osprod i left join produtos p"
                                             " on p.nprod = i.nprod and p.empresa = i.empresa"
                                             " where i.empresa = :e and i.idordem = :id order by i.idosprod"),
                                       par)) {
        l.remove(I("DESCP"));
        l.remove(I("DESCV"));
        p.produtos.push_back(linha_importada(l, "VALOR", true));
    }
    for (QVariantMap l : db::le_linhas(db, I("select * from osserv where empresa = :e and idordem = :id order by idosserv"), par)) {
        l[I("NSERV")] = l.value(I("NSERVICO"));
        p.servicos.push_back(linha_importada(l, "VALOR", false));
    }
    return r;
}

QString erro_importacao_xml()
{
    return I("Erro a importar o pedido de compra via XML, tente fechar a tela e refazer o processo. Se o erro persistir entre em"
             " contato com a Marvo Divezuro.");
}

Pedido importa_xml_nfe_venda(db::Database& db, int empresa, const nfe::Nota& n, const ConfigPedido& c, const QDateTime& agora,
                             const QString& vhash, int idvendedor, const QString& vendedor)
{
    Pedido p = novo_pedido(db, empresa, c, agora, vhash, {}, {}, idvendedor, vendedor);
    auto& h = p.cab;
    h[I("DATAVENDA")] = n.emissao;
    h[I("HORAVENDA")] = n.horaSaida ? n.horaSaida->toString(I("hh:mm")) : I("00:00");
    h[I("NF_NATOP")] = n.natOp;
    // the indicator as the invoice page offers it, so that a term sale keeps its duplicates
    static const char* const formas[] = {"1 - Pagamento à vista", "2 - Pagamento à prazo", "3 - Outros"};
    if (n.indPag && *n.indPag >= 0 && *n.indPag <= 2)
        h[I("NF_FORMAPAGTO")] = I(formas[*n.indPag]);

    const nfe::Destinatario d = n.destinatario.value_or(nfe::Destinatario{});
    std::optional<QVariantMap> achado;
    if (!d.documento.isEmpty()) {
        const auto r = db::le_linhas(db, I("select first 1 cod, razao from clientes where replace(replace(replace(cnpjcpf, '.', ''), '-', ''), '/', '')"
                                           " = :d and empresa = :e order by cod"),
                                     {{I("d"), d.documento}, {I("e"), empresa}});
        if (!r.empty())
            achado = r.front();
    }
    if (achado) {
        h[I("IDCLIENTE")] = val(*achado, "COD");
        h[I("NOMECLI")] = val(*achado, "RAZAO");
    } else {
        // registered by the order's save, under the registry's next code
        QVariantMap cli{{I("BLOQUEADO"), I("Ativo")}, {I("EMPRESA"), empresa}, {I("RAZAO"), d.xNome.left(150)},
                        {I("FANTASIA"), d.xNome.left(150)}, {I("CNPJCPF"), d.documento}, {I("ENDERECO"), d.xLgr.left(150)},
                        {I("NUMERO"), d.nro.left(10)}, {I("COMPLEMENTO"), d.xCpl.left(100)}, {I("BAIRRO"), d.xBairro.left(80)},
                        {I("IDCIDADE"), d.cMun.isEmpty() ? QVariant() : QVariant(d.cMun.toInt())}, {I("CIDADE"), d.xMun.left(100)},
                        {I("UF"), d.uf.left(2)}, {I("CEP"), d.cep.left(10)}, {I("FONE1"), d.fone.left(15)}, {I("PAIS"), d.xPais.left(50)},
                        {I("PAISCOD"), d.cPais.left(10)}, {I("EMAIL1"), d.email.left(150)}, {I("DATACAD"), agora.date()}};
        if (d.documento.size() == 11) {
            cli[I("TIPO")] = I("F");
        } else {
            cli[I("TIPO")] = I("J");
            cli[I("IE")] = d.ie.left(30);
            cli[I("SUFRAMA")] = d.isuf.left(30);
        }
        p.cliente_novo = cli;
        h[I("IDCLIENTE")] = proximo_codigo_cliente(db, empresa);
        h[I("NOMECLI")] = cli.value(I("RAZAO"));
    }

    for (const nfe::Item& it : n.itens) {
        Linha l;
        l.codigo = it.cProd;
        l.descricao = it.xProd;
        l.qtde = it.qCom;
        l.valor = it.vUnCom;
        l.total = it.vProd;
        // a discount is at most the line's gross value: over a value of 0 it is 0 (the invoice's
        // discount is counted once, in the order's total discount)
        l.descv = it.vDesc > l.bruto() ? l.bruto() : it.vDesc;
        l.descp = l.descv.zero() || l.bruto().zero() ? Decimal() : l.descv / l.bruto() * 100;
        p.produtos.push_back(std::move(l));
    }
    auto& t = p.totais;
    t.prod = n.totais.vProd;
    t.sub = t.prod + t.serv;
    t.frete = n.totais.vFrete;
    t.desc = n.totais.vDesc;
    t.icmsst = n.totais.vST;
    t.ipi = n.totais.vIPI;
    guarda_outros(t, n.totais.vNF);

    if (!n.transportadora.isEmpty()) {
        const QVariant id = db::scalar(db, I("select first 1 idtransportador from transportador where empresa = :e and"
                                             " replace(replace(replace(cnpj, '-', ''), '.', ''), '/', '') = :d"),
                                       {{I("e"), empresa}, {I("d"), n.transportadora}});
        if (id.isValid() && !id.isNull())
            h[I("NF_TRANSP")] = id;
    }
    return p;
}

void conclui_prevenda_importada(db::Database& db, int empresa, const QString& codigo)
{
    db::emUnidade(db, [&] {
        db::execute(db, I("update prevenda set status = :s where empresa = :e and codigo = :c"),
                    {{I("s"), I("Concluído")}, {I("e"), empresa}, {I("c"), codigo}});
    });
}

void aprova_orcamentos_importados(db::Database& db, int empresa, const QStringList& numeros)
{
    db::emUnidade(db, [&] {
        db::Query q(db, I("update orcamento set status = 'Aprovado' where empresa = :e and norcamento = :n"));
        for (const QString& n : numeros)
            q.bind(I("e"), empresa).bind(I("n"), n).exec();
    });
}

} // namespace pedidos
