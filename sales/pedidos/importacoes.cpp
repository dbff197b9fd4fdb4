#include "sales/pedidos/importacoes.h"

#include "platform/db/Consulta.h"
#include "platform/nfe/Nfe.h"
#include "registries/clientes/clientes.h"
#include "platform/db/Query.h"
#include "platform/db/Unidade.h"

#include <QSet>

namespace pedidos {

using documentos::Linha;

namespace {

QString I(const char* s) { return QString::fromUtf8(s); }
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

// A text of the source, kept null where the source had none.
QVariant ou_nulo(const QString& t) { return t.isNull() ? QVariant() : QVariant(t); }

// The parties and tables every source hands over.
void cabecalho(QVariantMap& h, const documentos::Repasse& r)
{
    h[I("TABELAPRECO")] = ou_nulo(r.tabelapreco);
    h[I("TABELAPRECOS")] = ou_nulo(r.tabelaprecos);
    h[I("IDCLIENTE")] = r.idcliente;
    h[I("NOMECLI")] = ou_nulo(r.nomecli);
    h[I("IDVENDEDOR")] = r.idvendedor;
    h[I("VENDEDOR")] = ou_nulo(r.vendedor);
}

} // namespace

Importado importa_prevenda(const documentos::Repasse& pv, const ConfigPedido& c, const QString& vhash)
{
    Importado r;
    r.codigo = pv.numero;
    Pedido& p = r.pedido;
    p = nova_importacao(c, vhash, pv.empresa);
    auto& h = p.cab;
    h[I("DATAVENDA")] = pv.data.isValid() ? QVariant(pv.data) : QVariant();
    h[I("HORAVENDA")] = ou_nulo(pv.hora);
    cabecalho(h, pv);
    h[I("FORMAPAGTO")] = ou_nulo(pv.formapagto);
    h[I("IDPLANOCONTA")] = c.planoconta;
    p.totais = pv.totais;
    p.produtos = pv.produtos;
    p.servicos = pv.servicos;
    r.pergunta = I("Deseja alterar o status da pré-venda para CONCLUÍDA ?");
    return r;
}

std::optional<Importado> importa_orcamentos(db::Database& db, int empresa, const std::vector<documentos::Repasse>& orcs,
                                            const ConfigPedido& c, const QDateTime& agora, const QString& vhash, QString* erro)
{
    if (orcs.empty())
        return std::nullopt;
    // one order, one client (quotes without a client count as one more)
    QSet<QString> clientes;
    for (const auto& o : orcs)
        clientes.insert(o.idcliente.isNull() ? QStringLiteral("\x01") : o.idcliente.toString());
    if (clientes.size() > 1) {
        if (erro)
            *erro = I("Não é permitido orçamentos de diferentes clientes.");
        return std::nullopt;
    }
    Importado r;
    Pedido& p = r.pedido;
    p = nova_importacao(c, vhash, orcs.front().empresa);
    auto& h = p.cab;
    auto& tt = p.totais;
    bool faltou = false;
    h[I("DATAVENDA")] = agora.date();
    h[I("HORAVENDA")] = agora.toString(I("hh:mm"));
    h[I("IDPLANOCONTA")] = c.planoconta;
    for (const documentos::Repasse& o : orcs) {
        r.orcamentos << o.numero;
        h[I("EMPRESA")] = o.empresa;
        cabecalho(h, o);
        // the header amounts of every quote summed; the percentages follow below
        tt.desc += o.totais.desc;
        tt.acr += o.totais.acr;
        tt.frete += o.totais.frete;
        tt.ipi += o.totais.ipi;
        tt.icmsst += o.totais.icmsst;
        for (std::size_t i = 0; i < o.produtos.size(); ++i) {
            if (!c.permite_negativo && i < o.disponivel.size() && o.produtos[i].qtde > o.disponivel[i]) {
                faltou = true;
                continue;
            }
            tt.prod += o.produtos[i].total;
            p.produtos.push_back(o.produtos[i]);
        }
        p.servicos.insert(p.servicos.end(), o.servicos.begin(), o.servicos.end());
        // the quote's services total, not its copied lines
        tt.serv += o.totais.serv;
    }
    tt.somatotal();
    if (orcs.size() == 1) {
        tt.descp = orcs.front().totais.descp;
        tt.acrp = orcs.front().totais.acrp;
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
    if (orcs.back().status != I("Aprovado"))
        r.pergunta = I("Deseja alterar o status do(s) orçamento(s) para APROVADO ?");
    return r;
}

Importado importa_os(const documentos::Repasse& os, const ConfigPedido& c, const QDateTime& agora, const QString& vhash)
{
    Importado r;
    Pedido& p = r.pedido;
    p = nova_importacao(c, vhash, os.empresa);
    auto& h = p.cab;
    h[I("DATAVENDA")] = agora.date();
    h[I("HORAVENDA")] = agora.toString(I("hh:mm"));
    cabecalho(h, os);
    h[I("IDPLANOCONTA")] = os.idplanoconta;
    h[I("IDTECNICO")] = os.idtecnico;
    h[I("TECNICO")] = ou_nulo(os.tecnico);
    // the order's totals as they stand, whatever its lines add up to
    p.totais = os.totais;
    p.produtos = os.produtos;
    p.servicos = os.servicos;
    return r;
}

std::optional<Importado> importa(documentos::Fonte f, db::Database& db, int empresa, const QString& texto, const ConfigPedido& c,
                                 const QDateTime& agora, const QString& vhash, QString* erro)
{
    const auto lidos = documentos::le_repasse(f, db, empresa, texto);
    if (f == documentos::Fonte::Orcamento)
        return importa_orcamentos(db, empresa, lidos, c, agora, vhash, erro);
    if (lidos.empty())
        return std::nullopt;
    return f == documentos::Fonte::PreVenda ? importa_prevenda(lidos.front(), c, vhash) : importa_os(lidos.front(), c, agora, vhash);
}

QString erro_importacao_xml()
{
    return I("Erro a importar o pedido de compra via XML, tente fechar a tela e refazer o processo. Se o erro persistir entre em"
             " contato com a Marvo Divezuro.");
}

QString recusa_cliente_xml(const Pedido& p)
{
    const QVariantMap c = p.cliente_novo.value_or(QVariantMap{});
    return I("O cliente da nota, %1 (CPF/CNPJ %2), não está cadastrado e o seu perfil não permite cadastrar clientes.\n"
             "Nada foi importado.")
        .arg(c.value(I("RAZAO")).toString(), c.value(I("CNPJCPF")).toString());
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
        l.da_nota = true;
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
