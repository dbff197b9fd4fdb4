/*
 * Turns a supplier's electronic invoice into a purchase order. importa_arquivo reads the file,
 * looks for an earlier purchase with the same access key and hands the invoice to importa_nfe,
 * which finds or registers the issuer, builds one line per item, saves the order and then writes
 * the invoice's totals and instalments. The order of these steps matters: the lines are linked
 * through the supplier's code, and the totals and instalments need the saved order's id. Database
 * errors travel up as exceptions and become a message in importa_arquivo.
 */
#include "stock/compras/nfe_compras.h"

#include "core/helpers.h"
#include "core/numeracao.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/db/Unidade.h"
#include "registries/fornecedores/fornecedores.h"
#include "stock/compras/compras.h"
#include "stock/compras/comum_compras.h"

#include <QHash>

namespace compras {

using namespace detalhe;

namespace {

// Texts cut to their columns: a long house number or country name must not refuse a valid invoice.
QString cabe(const QString& t, int largura) { return t.trimmed().left(largura); }

// Returns the issuer's id, code and name, and sets novo on both paths so the caller can tell a
// match from a new registration. A supplier already registered is used as it stands: nothing from
// the invoice updates it.
Fornecedor fornecedor_da_nota(db::Database& db, int empresa, const nfe::Emitente& e, bool& novo)
{
    // The stored document may carry punctuation, so it is stripped before comparing:
    // "11.222.333/0001-81" matches 11222333000181. The invoice's side is compared as it comes and
    // must hold digits only.
    db::Query q(db, S("select first 1 idfornecedor, cod, razao from fornecedores where empresa = :e"
                      " and replace(replace(replace(cnpjcpf, '-', ''), '.', ''), '/', '') = :doc"));
    q.bind(S("e"), empresa).bind(S("doc"), e.documento).open();
    if (!q.eof()) {
        novo = false;
        return {q.value(0), q.value(1).toString(), q.value(2).toString()};
    }
    novo = true;
    db::Record f(db, S("FORNECEDORES"), S("IDFORNECEDOR"));
    // Runs before the fields are set, so that the invoice's values below replace whatever it puts
    // in them.
    inicia_fornecedor(f);
    f.setValue(S("RAZAO"), cabe(e.xNome, 150));
    f.setValue(S("FANTASIA"), cabe(e.xFant, 150));
    f.setValue(S("IE"), cabe(e.ie, 30));
    f.setValue(S("IM"), cabe(e.im, 30));
    f.setValue(S("CNPJCPF"), e.documento);
    f.setValue(S("ENDERECO"), cabe(e.xLgr, 150));
    f.setValue(S("NUMERO"), cabe(e.nro, 10));
    f.setValue(S("COMPLEMENTO"), cabe(e.xCpl, 100));
    f.setValue(S("BAIRRO"), cabe(e.xBairro, 80));
    // A city code that is not a number is stored as null, not as the 0 that toInt returns on
    // failure.
    bool ok = false;
    const int cmun = e.cMun.toInt(&ok);
    f.setValue(S("IDCIDADE"), ok ? QVariant(cmun) : QVariant());
    f.setValue(S("CIDADE"), cabe(e.xMun, 100));
    f.setValue(S("UF"), cabe(e.uf, 2));
    // the postcode as written: 08090100 keeps its leading zero
    f.setValue(S("CEP"), cabe(e.cep, 10));
    f.setValue(S("FONE1"), cabe(e.fone, 15));
    f.setValue(S("PAIS"), cabe(e.xPais, 50));
    f.setValue(S("PAISCOD"), cabe(e.cPais, 10));
    const QVariant id = grava_fornecedor(db, f, empresa);
    // Code and name are read back from the record after it is saved, so the name is the one cut to
    // 150 characters, the same as in the table.
    return {id, f.value(S("COD")).toString(), f.value(S("RAZAO")).toString()};
}

// Builds one order line from one invoice item. The steps depend on each other: the supplier's code
// finds the product, the product gives the unit and factor, conversao works from those, and custo
// comes last, when the taxes and charges are in place.
Linha linha_da_nota(db::Database& db, int empresa, const QString& codfornecedor, const nfe::Item& it)
{
    Linha i;
    // Cut before the lookup, so the search uses the same text the line will store.
    i.codforne = cabe(it.cProd, 30);
    // a row under a negative key waits for a product editor's save (or was left by a stop): no product's
    db::Query q(db, S("select first 1 f.codigo, p.descricao, p.unvenda, p.fatconversao from produtosforne f"
                      " left join produtos p on p.idproduto = f.idproduto"
                      " where f.idfornecedor = :f and f.codigoforne = :c and f.idempresa = :e and coalesce(f.idproduto, 0) >= 0"));
    q.bind(S("f"), codfornecedor).bind(S("c"), i.codforne).bind(S("e"), empresa).open();
    // A link row with a blank product code counts as no link, and the line then takes the
    // invoice's own description.
    const bool ligado = !q.eof() && !q.value(0).toString().trimmed().isEmpty();
    i.codigo = ligado ? q.value(0).toString() : S("0");
    i.descricao = ligado ? q.value(1).toString() : cabe(it.xProd, 300);
    i.qtde = it.qCom;
    i.valor = it.vUnCom;
    i.total = it.vProd;
    i.da_nota = true;
    // Keeps the invoice's quantity, price and total as they were before conversao, which works on
    // the line itself.
    i.base_nota = Linha::BaseNota{i.qtde, i.valor, i.total};
    i.un = it.uCom.left(3).trimmed();
    const QString unvenda = ligado ? q.value(2).toString().trimmed() : QString();
    // The entry unit is the product's sales unit. Without a link, or with a blank sales unit, it
    // is the invoice's unit, so both units are then equal.
    i.unent = unvenda.isEmpty() ? i.un : unvenda.left(3);
    // An unlinked item, or a product with no factor, goes on with a zero factor.
    i.fator = ligado && !q.value(3).isNull() ? decimal(q.value(3)) : Decimal();
    documentos::conversao(i);
    i.extras[S("NCM")] = cabe(it.ncm, 10);
    i.extras[S("CEST")] = cabe(it.cest, 10);
    // The tax is taken only when its calculation base is not zero; otherwise the line's ipi keeps
    // its initial value.
    if (!it.ipi.vBC.zero())
        i.ipi = it.ipi.vIPI;
    i.icmsst = it.icms.vICMSST;
    i.ii = it.vII;
    i.frete = it.vFrete;
    i.seguro = it.vSeg;
    i.outros = it.vOutro;
    // Must stay after the taxes, freight, insurance and other charges above: a value set later
    // would not be seen by it.
    documentos::custo(i);
    return i;
}

QVariant transportadora(db::Database& db, int empresa, const QString& documento)
{
    // An empty document would match any carrier registered with a blank cnpj, so it leaves before
    // the query and the order gets no carrier.
    if (documento.isEmpty())
        return {};
    return db::scalar(db, S("select first 1 idtransportador from transportador where empresa = :e"
                            " and replace(replace(replace(cnpj, '-', ''), '.', ''), '/', '') = :doc"),
                      {{S("e"), empresa}, {S("doc"), documento}});
}

QString frete_por_conta(const std::optional<int>& m)
{
    // A missing mode becomes -1 and falls to the default with any code not listed; the empty text
    // is stored as null by importa_nfe.
    switch (m.value_or(-1)) {
    case 0: return S("Emitente");
    case 1: return S("Destinatário");
    case 2: return S("Terceiros");
    case 9: return S("Sem Frete");
    default: return {};
    }
}

} // namespace

QString erro_importacao()
{
    return S("Erro a importar o pedido de compra via XML, tente fechar a tela e refazer o processo. Se o erro persistir"
             " entre em contato com a Marvo Divezuro.");
}

Importada importa_nfe(db::Database& db, int empresa, const nfe::Nota& n, const QDate& hoje)
{
    return db::emUnidade(db, [&] {
        Importada r;
        const Fornecedor f = fornecedor_da_nota(db, empresa, n.emitente, r.fornecedor_novo);
        Compra c = nova_compra(hoje);
        // Pads to six digits without cutting: 123 becomes "000123", and 1234567 keeps its seven
        // digits.
        c.cab[S("NFENTRADA")] = QString::number(n.nNF).rightJustified(6, u'0');
        c.cab[S("NFSERIE")] = QString::number(n.serie);
        c.cab[S("NFMODELO")] = QString::number(n.modelo);
        c.cab[S("NFDATA")] = n.emissao.isValid() ? QVariant(n.emissao) : QVariant();
        c.cab[S("NFCHAVE")] = n.chave;
        c.cab[S("FRETEINC")] = QVariant(); // empty reads as "Sim"
        c.cab[S("CODFORNECEDOR")] = f.cod;
        c.cab[S("IDFORNECEDOR")] = f.id;
        c.cab[S("FORNECEDOR")] = f.razao;
        // The supplier must be settled before this loop: f.cod is what the product links are
        // searched by, so for a supplier registered just now the items normally come in unlinked,
        // under code "0".
        for (const nfe::Item& it : n.itens)
            c.itens.push_back(linha_da_nota(db, empresa, f.cod, it));
        const QString frete = frete_por_conta(n.modFrete);
        c.cab[S("FRETEPORCONTA")] = frete.isEmpty() ? QVariant() : QVariant(frete);
        c.cab[S("IDTRANSPORTADORA")] = transportadora(db, empresa, n.transportadora);
        // Saved before the statements below, which use the order's idcompra and ncompra.
        grava_compra(db, empresa, c);

        // the header carries the invoice's own totals
        const nfe::Totais& t = n.totais;
        // Runs after the save so that these figures are the ones left in the header, even where
        // the sum of the lines would differ from the invoice.
        db::execute(db, S("update compras set vlprod = :prod, desconto = :desc, vlfrete = :frete, vlseguro = :seg,"
                          " vloutro = :outro, vlii = :ii, icmsst = :st, ipi = :ipi, vltotal = :total where idcompra = :id"),
                    {{S("prod"), coluna(t.vProd)}, {S("desc"), coluna(t.vDesc)}, {S("frete"), coluna(t.vFrete)},
                     {S("seg"), coluna(t.vSeg)}, {S("outro"), coluna(t.vOutro)}, {S("ii"), coluna(t.vII)},
                     {S("st"), coluna(t.vST)}, {S("ipi"), coluna(t.vIPI)}, {S("total"), coluna(t.vNF)}, {S("id"), c.idcompra}});
        // One statement serves all the instalments; every parameter is bound again on each turn,
        // so no value is carried over from the one before. An invoice without duplicates leaves no
        // instalment.
        db::Query p(db, S("insert into fatcompras (idfatcompras, idcompra, ncompra, empresa, numero, vencto, valor)"
                          " values (gen_id(gen_fatcompras_id, 1), :id, :n, :e, :numero, :vencto, :valor)"));
        for (const nfe::Duplicata& d : n.duplicatas) {
            p.bind(S("id"), c.idcompra).bind(S("n"), c.ncompra()).bind(S("e"), empresa);
            p.bind(S("numero"), tira_zeros(d.nDup.trimmed()).left(20));
            // An instalment without a valid due date is still recorded, with a null date.
            p.bind(S("vencto"), d.dVenc.isValid() ? QVariant(d.dVenc) : QVariant());
            p.bind(S("valor"), coluna(d.vDup));
            p.exec();
        }
        r.idcompra = c.idcompra;
        r.ncompra = c.ncompra();
        r.idfornecedor = f.id;
        return r;
    });
}

std::optional<CompraDaChave> compra_da_chave(db::Database& db, int empresa, const QString& chave)
{
    // Without a key there is nothing to compare, so the invoice counts as not imported yet.
    if (chave.trimmed().isEmpty())
        return std::nullopt;
    db::Query q(db, S("select first 1 idcompra, ncompra, fornecedor from compras where nfchave = :k and empresa = :e order by idcompra"));
    q.bind(S("k"), chave.trimmed()).bind(S("e"), empresa).open();
    if (q.eof())
        return std::nullopt;
    return CompraDaChave{q.value(0), q.value(1).toString(), q.value(2).toString()};
}

QString pergunta_nota_importada(const CompraDaChave& c)
{
    return S("Esta NF-e já foi importada no pedido de compra %1 (%2).\rDeseja importá-la novamente?").arg(c.ncompra, c.fornecedor);
}

std::variant<Importada, QString, NaoImportada> importa_arquivo(db::Database& db, int empresa, const QString& caminho, const QDate& hoje,
                                                               const std::function<bool(const QString&)>& confirma, int esperaMs)
{
    auto lida = nfe::leArquivo(caminho);
    // The reader gives either the invoice or a text with the reason; the text ends the import
    // before the database is touched.
    if (const auto* m = std::get_if<QString>(&lida))
        return erro_importacao() + S("\n\n") + *m;
    const nfe::Nota& nota = std::get<nfe::Nota>(lida);
    try {
        // A second purchase of one invoice would book its payables twice at delivery. The key is
        // looked up and the invoice imported while the company's numbering is held, so a terminal
        // importing it at the same moment waits, then finds this one's purchase and is asked; the
        // question waits for the user with nothing held.
        std::optional<CompraDaChave> ja;
        // Comes back empty in one case only, when ja was filled, which is why the question below
        // can use *ja without testing it. Leaving the unit this way has written nothing.
        auto importada = db::emUnidade(db, [&]() -> std::optional<Importada> {
            // An invoice with no key takes neither the lock nor the lookup and is imported without
            // a question.
            if (!nota.chave.trimmed().isEmpty()) {
                trava_numeracao(db, empresa, esperaMs);
                ja = compra_da_chave(db, empresa, nota.chave);
                if (ja)
                    return std::nullopt;
            }
            return importa_nfe(db, empresa, nota, hoje);
        });
        if (importada)
            return *importada;
        if (!confirma(pergunta_nota_importada(*ja)))
            return NaoImportada{};
        // Reached only after a yes. The key is not looked up again here, or the same purchase
        // would be found and the question would never end.
        return importa_nfe(db, empresa, nota, hoje);
    } catch (const db::Error& e) {
        // Failures from both import attempts and from the lookup arrive here, and the caller gets
        // a text instead of an exception. Only db::Error is caught; other exceptions pass through.
        return erro_importacao() + S("\n\n") + e.message();
    }
}

QString cfop_entrada(const QString& cfop)
{
    if (cfop.isEmpty())
        return cfop;
    // The table works in both directions: 5102 becomes 1102, and 1102 becomes 5102. A first digit
    // outside it is kept. At most the first four characters are used.
    static const QHash<QChar, QChar> troca = {{u'5', u'1'}, {u'6', u'2'}, {u'7', u'3'},
                                              {u'1', u'5'}, {u'2', u'6'}, {u'3', u'7'}};
    QString r = troca.value(cfop[0], cfop[0]) + cfop.mid(1, 3);
    // Tested on the result, not on the input: 5405 becomes 1405 and then 1403, while 6405 stays at
    // 2405.
    return r == S("1405") ? S("1403") : r;
}

} // namespace compras
