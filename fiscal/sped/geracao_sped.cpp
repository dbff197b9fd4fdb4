#include "fiscal/sped/geracao_sped.h"

#include "fiscal/livros/movimento.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QDir>
#include <stdexcept>
#include <map>
#include <set>
#include <tuple>

using namespace Qt::StringLiterals;

namespace sped {

namespace {

using livros::Compra;
using livros::Movimento;
using livros::Nota;
using livros::Pessoa;
using livros::Produto;

const QStringList kDevolucoesSt = {u"1410"_s, u"1411"_s, u"1414"_s, u"1415"_s, u"1660"_s, u"1661"_s, u"1662"_s,
                                   u"2410"_s, u"2411"_s, u"2414"_s, u"2415"_s, u"2660"_s, u"2661"_s, u"2662"_s};
const QStringList kRessarcimentoSt = {u"1603"_s, u"2603"_s};

class Log
{
public:
    explicit Log(const Parametros& p) : f_(p.log) {}
    void bloco(const QString& b) const { linha(u"Bloco "_s + b); }
    void reg(const QString& r) const { linha(u"- Registro "_s + r); }
    void linha(const QString& t) const
    {
        if (f_)
            f_(t);
    }

private:
    const std::function<void(const QString&)>& f_;
};

int ind_pgto(const QString& forma)
{
    if (forma == u"2 - Pagamento à prazo"_s)
        return 1;
    if (forma == u"3 - Outros"_s)
        return 2;
    return 0;
}

QString tipo_item(const QString& classe)
{
    if (classe == u"Produto Acabado"_s)
        return u"04"_s;
    if (classe == u"Matéria-Prima"_s)
        return u"01"_s;
    if (classe == u"Material de Uso e Consumo"_s)
        return u"07"_s;
    if (classe == u"Produto Intermediário"_s)
        return u"06"_s;
    return u"00"_s;
}

QString unidade(const QString& u)
{
    return u.trimmed().isEmpty() ? u"UN"_s : u.trimmed();
}

// The supplier's IPI situation of an exit turned into the entry's.
QString cst_ipi_entrada(const QString& cst)
{
    static const std::map<QString, QString> m = {{u"50"_s, u"00"_s}, {u"51"_s, u"01"_s}, {u"52"_s, u"02"_s},
                                                 {u"53"_s, u"03"_s}, {u"54"_s, u"04"_s}, {u"55"_s, u"05"_s},
                                                 {u"99"_s, u"49"_s}};
    const auto it = m.find(cst);
    return it == m.end() ? cst : it->second;
}

QString cst_pis_entrada(const QString& cst)
{
    return cst == u"49"_s ? u"98"_s : cst;
}

const Pessoa* pessoa(const Movimento& m, bool cliente, const QString& cod)
{
    const auto& mapa = cliente ? m.clientes : m.fornecedores;
    const auto it = mapa.find(cod);
    return it == mapa.end() || it->second.cod.isEmpty() ? nullptr : &it->second;
}

// One rule for 0150 and C100: the CNPJ/CPF digits, or the code with "C" or "F" (also for one
// abroad, who has no CNPJ/CPF to be known by).
QString cod_part(const Movimento& m, bool cliente, const QString& cod, bool cnpj)
{
    const Pessoa* p = pessoa(m, cliente, cod);
    if (!p)
        return QString();
    const QString d = livros::digitos(p->cnpjcpf);
    return cnpj && !d.isEmpty() ? d : cod + (cliente ? u"C"_s : u"F"_s);
}

// A number typed with a digit other than 0 to 9 ("２４９６" in full width) stops the run naming
// the document, what the number is (and whose: " do cliente 7 - ACME") and the record's field.
void algarismos(const QString& valor, const QString& documento, const QString& oque, const QString& dono,
                const QString& campo)
{
    if (livros::outro_algarismo(valor))
        throw Recusa(u"%1: %2 \"%3\"%4 tem algarismos que não são de 0 a 9 (%5). Corrija o valor antes de gerar o "
                     u"arquivo."_s.arg(documento, oque, valor.trimmed(), dono, campo));
}

// A code of more digits than its field: cut, it would name another code.
void cabe(const QString& valor, int digitos, const QString& documento, const QString& oque, const QString& campo)
{
    if (livros::digitos(valor).size() > digitos)
        throw Recusa(u"%1: %2 \"%3\" tem mais de %4 dígitos (%5). Corrija o valor antes de gerar o arquivo."_s.arg(
            documento, oque, valor.trimmed()).arg(digitos).arg(campo));
}

// The participant's fields of digits the record copies as typed: one in other digits would reach
// the file as "?".
void confere_numeros_participante(const Pessoa& p, const QString& documento, const QString& nome)
{
    algarismos(p.suframa, documento, u"a inscrição na SUFRAMA"_s, u" do "_s + nome, u"registro 0150, campo SUFRAMA"_s);
    if (livros::tem_letra(p.suframa))
        throw Recusa(u"%1: a inscrição na SUFRAMA \"%2\" do %3 tem letras, e o campo só leva algarismos (registro 0150, campo "
                     u"SUFRAMA). Corrija o valor antes de gerar o arquivo."_s.arg(documento, p.suframa.trimmed(), nome));
    algarismos(p.numero, documento, u"o número do endereço"_s, u" do "_s + nome, u"registro 0150, campo NUM"_s);
}

// A participant the layout can take: in Brazil, one sound CPF or CNPJ and the town's IBGE code;
// else the run stops naming the document and the participant.
void confere_participante(const Movimento& m, bool cliente, const QString& cod, const QString& documento)
{
    const Pessoa* p = pessoa(m, cliente, cod);
    if (!p)
        throw Recusa(u"%1: o %2 %3 não está cadastrado."_s.arg(documento, cliente ? u"cliente"_s : u"fornecedor"_s, cod));
    const QString nome = livros::nome_participante(*p, cliente);
    confere_numeros_participante(*p, documento, nome);
    if (p->uf == u"EX"_s) {
        // the layout knows one abroad by the country alone
        const QString pais = p->paiscod.trimmed();
        algarismos(pais, documento, u"o código do país"_s, u" do "_s + nome, u"registro 0150, campo COD_PAIS"_s);
        if (pais.isEmpty())
            throw Recusa(u"%1: o %2 é do exterior e não tem o código do país (registro 0150, campo COD_PAIS). Corrija o "
                         u"cadastro antes de gerar o arquivo."_s.arg(documento, nome));
        if (livros::digitos(pais) != pais)
            throw Recusa(u"%1: o %2 é do exterior e o código do país \"%3\" não é um número (registro 0150, campo "
                         u"COD_PAIS). Corrija o cadastro antes de gerar o arquivo."_s.arg(documento, nome, pais));
        if (pais.size() > 5)
            throw Recusa(u"%1: o %2 é do exterior e o código do país \"%3\" tem mais de 5 dígitos (registro 0150, "
                         u"campo COD_PAIS). Corrija o cadastro antes de gerar o arquivo."_s.arg(documento, nome, pais));
        return;
    }
    if (const auto e = livros::inscricao_invalida(*p, cliente))
        throw Recusa(u"%1: %2"_s.arg(documento, *e));
    if (livros::digitos(p->cnpjcpf).isEmpty())
        throw Recusa(u"%1: o %2 não tem CPF nem CNPJ (registro 0150, campos CNPJ e CPF). Corrija o cadastro antes de "
                     u"gerar o arquivo."_s.arg(documento, nome));
    algarismos(p->idcidade, documento, u"o código IBGE do município"_s, u" do "_s + nome, u"registro 0150, campo COD_MUN"_s);
    const QString mun = livros::inteiro_ou_zero(p->idcidade);
    if (mun.size() != 7)
        throw Recusa(u"%1: o %2 não tem o código IBGE do município (registro 0150, campo COD_MUN). Corrija o cadastro "
                     u"antes de gerar o arquivo."_s.arg(documento, nome));
}

QString nome_documento(const Nota& n)
{
    return u"Nota fiscal %1 (modelo %2, série %3)"_s.arg(n.numero, n.modelo, n.serie);
}

QString nome_compra(const Compra& c)
{
    return u"Compra %1 (nota fiscal de entrada %2)"_s.arg(c.ncompra, c.nfentrada);
}

const Produto* produto(const Movimento& m, const QString& nprod)
{
    const auto it = m.produtos.find(nprod);
    return it == m.produtos.end() || it->second.nprod.isEmpty() ? nullptr : &it->second;
}

struct Acumulado
{
    Decimal debitos, creditos;
};

struct Grupo
{
    Analitico a;
    Decimal total;
};
using ChaveGrupo = std::tuple<QString, QString, Decimal>;

// The document's freight, insurance and other charges shared among its groups by their totals,
// rounded to cents, the last group taking what is left, so the groups add up to the document.
void fecha_grupos(Documento& d, std::map<ChaveGrupo, Grupo>& grupos, Acumulado& acc)
{
    const Decimal despesas = d.vl_frt + d.vl_seg + d.vl_out_da;
    Decimal soma;
    for (const auto& [k, g] : grupos)
        soma += g.total;
    Decimal repartido;
    size_t i = 0;
    for (auto& [k, g] : grupos) {
        Decimal parte;
        if (++i == grupos.size())
            parte = despesas - repartido;
        else if (!soma.zero())
            parte = (despesas * g.total / soma).arredondado(2);
        repartido += parte;
        g.a.vl_opr = g.total + parte;
        (d.ind_oper == 0 ? acc.creditos : acc.debitos) += g.a.vl_icms;
        d.analiticos.push_back(g.a);
    }
}

std::vector<Documento> documentos(const Movimento& m, const Parametros& p, Acumulado& acc, const Log* log)
{
    auto reg = [&](const QString& r) {
        if (log)
            log->reg(r);
    };
    std::vector<Documento> r;
    for (const Nota& n : m.notas) {
        Documento d;
        d.ind_oper = n.tiponf == u"0 - Entrada"_s ? 0 : 1;
        d.ind_emit = n.de_terceiros() ? 1 : 0;
        d.cancelado = n.cancelada();
        d.cod_sit = d.cancelado ? u"02"_s : u"00"_s;
        d.cod_mod = n.modelo;
        d.ser = n.serie;
        algarismos(n.numero, nome_documento(n), u"o número"_s, {}, u"registro C100, campo NUM_DOC"_s);
        algarismos(n.chave, nome_documento(n), u"a chave de acesso"_s, {}, u"registro C100, campo CHV_NFE"_s);
        d.num_doc = n.numero;
        d.chv_nfe = livros::digitos(n.chave);
        reg(u"C100"_s);
        if (d.cancelado) {
            r.push_back(std::move(d));
            continue;
        }
        d.dt_doc = n.dataemi;
        d.dt_e_s = n.datasai;
        d.ind_pgto = ind_pgto(n.formapagto);
        if (!n.nfce())
            d.cod_part = cod_part(m, n.cliente(), n.codcli, p.codigo_cnpj);
        d.vl_doc = n.totalnota;
        d.vl_desc = n.vdesc;
        d.vl_merc = n.totalprod;
        d.ind_frt = n.transpfrete.startsWith(u"0 -"_s) ? 0
                    : n.transpfrete.startsWith(u"1 -"_s) ? 1
                    : n.transpfrete.startsWith(u"2 -"_s) ? 2
                                                         : 9;
        d.vl_frt = n.vfrete;
        d.vl_seg = n.vsegur;
        d.vl_out_da = n.voutras;
        d.vl_bc_icms = n.impbicms;
        d.vl_icms = n.impvicms;
        if (!n.nfce()) {
            d.vl_bc_icms_st = n.impbicmss;
            d.vl_icms_st = n.impvicmss;
            d.vl_ipi = n.vipi;
            d.vl_pis = n.vpis;
            d.vl_cofins = n.vcofins;
            d.vl_pis_st = d.vl_cofins_st = Decimal();
        }
        std::map<ChaveGrupo, Grupo> grupos;
        int num = 0;
        for (const livros::ItemNota& i : n.itens) {
            const QString cst = livros::cst_com_origem(i.origem, i.cst);
            if (!n.nfce() && n.de_terceiros()) {
                ItemDocumento c;
                c.num = ++num;
                c.cod_item = i.nprod;
                c.descr = i.descricao;
                c.qtd = i.qtde;
                c.unid = unidade(i.un);
                c.vl_item = i.valortotal;
                c.vl_desc = i.vdesc;
                c.cst_icms = cst;
                c.cfop = i.cfop;
                c.vl_bc_icms = i.bicms;
                c.aliq_icms = i.icms;
                c.vl_icms = i.vicms;
                c.vl_bc_icms_st = i.bicmsst;
                c.aliq_st = i.icmsst;
                c.vl_icms_st = i.vicmsst;
                c.cst_ipi = i.cstipi;
                c.vl_bc_ipi = i.bipi;
                c.aliq_ipi = i.ipi;
                c.vl_ipi = i.vipi;
                c.cst_pis = i.piscst;
                c.vl_bc_pis = i.pisbase;
                c.aliq_pis = i.pisaliq;
                c.vl_pis = i.pisvl;
                c.cst_cofins = i.cofcst;
                c.vl_bc_cofins = i.cofbase;
                c.aliq_cofins = i.cofaliq;
                c.vl_cofins = i.cofvl;
                reg(u"C170"_s);
                d.itens.push_back(std::move(c));
            }
            Grupo& g = grupos[{cst, i.cfop, i.icms}];
            g.a.cst_icms = cst;
            g.a.cfop = i.cfop;
            g.a.aliq_icms = i.icms;
            g.a.vl_bc_icms += i.bicms;
            g.a.vl_icms += i.vicms;
            g.a.vl_bc_icms_st += i.bicmsst;
            g.a.vl_icms_st += i.vicmsst;
            g.a.vl_ipi += i.vipi;
            g.total += i.valortotal + i.vipi + i.vicmsst + i.iivalor - i.vdesc;
        }
        for (size_t k = 0; k < grupos.size(); ++k)
            reg(u"C190"_s);
        fecha_grupos(d, grupos, acc);
        r.push_back(std::move(d));
    }

    for (const Compra& c : m.compras) {
        if (!c.tem_entrada)
            continue;
        Documento d;
        d.ind_oper = 0;
        d.ind_emit = 1;
        d.cod_mod = c.nfmodelo;
        d.ser = c.nfserie;
        algarismos(c.nfentrada, nome_compra(c), u"o número da nota fiscal de entrada"_s, {}, u"registro C100, campo NUM_DOC"_s);
        algarismos(c.nfchave, nome_compra(c), u"a chave de acesso"_s, {}, u"registro C100, campo CHV_NFE"_s);
        d.num_doc = c.nfentrada;
        d.chv_nfe = livros::digitos(c.nfchave);
        d.dt_doc = c.nfdata;
        d.dt_e_s = c.datasaida;
        d.ind_pgto = ind_pgto(c.formapagto);
        d.cod_part = cod_part(m, false, c.codfornecedor, p.codigo_cnpj);
        d.vl_doc = c.vltotal;
        d.vl_desc = c.desconto;
        d.vl_merc = c.vlprod;
        d.ind_frt = c.freteporconta == u"Emitente"_s ? 0
                    : c.freteporconta == u"Destinatário"_s ? 1
                    : c.freteporconta == u"Terceiros"_s ? 2
                                                        : 9;
        d.vl_frt = c.vlfrete;
        d.vl_seg = c.vlseguro;
        d.vl_out_da = c.vloutro;
        d.vl_bc_icms = c.baseicms;
        d.vl_icms = c.icms;
        d.vl_bc_icms_st = c.basest;
        d.vl_icms_st = c.icmsst;
        d.vl_ipi = c.ipi;
        d.vl_pis = c.pis;
        d.vl_cofins = c.cofins;
        d.vl_pis_st = d.vl_cofins_st = Decimal();
        reg(u"C100"_s);
        const std::vector<int> pares = livros::pares_exatos(c);
        std::map<ChaveGrupo, Grupo> grupos;
        int num = 0;
        for (size_t k = 0; k < c.itens.size(); ++k) {
            const livros::ItemCompra& i = c.itens[k];
            const Produto* prod = produto(m, i.nprod);
            const QString origem = prod ? prod->origem : QString();
            if (pares[k] >= 0) {
                const livros::ItemEntrada& e = c.entrada[size_t(pares[k])];
                ItemDocumento x;
                x.num = ++num;
                x.cod_item = i.nprod;
                x.descr = i.descricao;
                x.qtd = i.qtde;
                x.unid = unidade(i.un);
                x.vl_item = e.vlitem;
                x.vl_desc = e.vl_desc;
                x.cst_icms = livros::cst_com_origem(origem, e.cst_icms);
                x.cfop = e.cfopent;
                x.vl_bc_icms = e.vl_bc_icms;
                x.aliq_icms = e.aliq_icms;
                x.vl_icms = e.vl_icms;
                x.vl_bc_icms_st = e.vl_bc_icms_st;
                x.aliq_st = e.aliq_st;
                x.vl_icms_st = e.vl_icms_st;
                x.cst_ipi = cst_ipi_entrada(e.cst_ipi);
                x.vl_bc_ipi = e.vl_bc_ipi;
                x.aliq_ipi = e.aliq_ipi;
                x.vl_ipi = e.vl_ipi;
                x.cst_pis = cst_pis_entrada(e.cst_pis);
                x.vl_bc_pis = e.vl_bc_pis;
                x.aliq_pis = e.aliq_pis_perc;
                x.quant_bc_pis = e.quant_bc_pis;
                x.aliq_pis_r = e.aliq_pis_r;
                x.vl_pis = e.vl_pis;
                x.cst_cofins = cst_pis_entrada(e.cst_cofins);
                x.vl_bc_cofins = e.vl_bc_cofins;
                x.aliq_cofins = e.aliq_cofins_perc;
                x.quant_bc_cofins = e.quant_bc_cofins;
                x.aliq_cofins_r = e.aliq_cofins_r;
                x.vl_cofins = e.vl_cofins;
                reg(u"C170"_s);
                d.itens.push_back(std::move(x));
            }
            // the analytic groups count every supplier's item of the code, equal or not
            for (const livros::ItemEntrada& e : c.entrada) {
                if (e.nprodforne != i.codforne)
                    continue;
                const QString cst = livros::cst_com_origem(origem, e.cst_icms);
                Grupo& g = grupos[{cst, e.cfopent, e.aliq_icms}];
                g.a.cst_icms = cst;
                g.a.cfop = e.cfopent;
                g.a.aliq_icms = e.aliq_icms;
                g.a.vl_bc_icms += e.vl_bc_icms;
                g.a.vl_icms += e.vl_icms;
                g.a.vl_bc_icms_st += e.vl_bc_icms_st;
                g.a.vl_icms_st += e.vl_icms_st;
                g.a.vl_ipi += e.vl_ipi;
                g.total += i.valortotal + e.vl_ipi + e.vl_icms_st - e.vl_desc;
            }
        }
        for (size_t k = 0; k < grupos.size(); ++k)
            reg(u"C190"_s);
        fecha_grupos(d, grupos, acc);
        r.push_back(std::move(d));
    }
    return r;
}

Participante participante(const Pessoa& p, const QString& cod)
{
    Participante r;
    r.cod = cod;
    r.nome = p.razao;
    if (p.uf != u"EX"_s) {
        r.cod_pais = u"1058"_s;
        r.cod_mun = livros::inteiro_ou_zero(p.idcidade);
        const QString d = livros::digitos(p.cnpjcpf);
        (d.size() == 11 ? r.cpf : r.cnpj) = d;
    } else {
        r.cod_pais = p.paiscod.trimmed();
    }
    r.suframa = p.suframa;
    r.end = p.endereco;
    r.num = p.numero;
    r.complemento = p.complemento;
    r.bairro = p.bairro;
    return r;
}

Item item(const QString& cod, const QString& descr, const QString& un, const QString& ncm, const QString& cest,
          const Decimal& icms, const QString& classe)
{
    Item i;
    i.cod = cod;
    i.descr = descr;
    i.unid = unidade(un);
    i.tipo = tipo_item(classe);
    algarismos(ncm, u"Item %1"_s.arg(cod), u"o NCM"_s, {}, u"registro 0200, campo COD_NCM"_s);
    algarismos(cest, u"Item %1"_s.arg(cod), u"o CEST"_s, {}, u"registro 0200, campo CEST"_s);
    cabe(ncm, 8, u"Item %1"_s.arg(cod), u"o NCM"_s, u"registro 0200, campo COD_NCM"_s);
    cabe(cest, 7, u"Item %1"_s.arg(cod), u"o CEST"_s, u"registro 0200, campo CEST"_s);
    i.ncm = livros::digitos(ncm);
    i.cod_gen = i.ncm.left(2);
    i.aliq_icms = icms;
    i.cest = livros::digitos(cest);
    return i;
}

// Block 0's participants, units and items: the selections of the layout choices, with every
// one the documents and the inventory use; one per code, the first kept, in code order.
void declara(Arquivo& a, const Movimento& m, const std::vector<Produto>& catalogo,
             const std::map<QString, QString>& descricoes, const Parametros& p, const Log& log)
{
    std::map<QString, Participante> partes;
    auto parte = [&](bool cliente, const QString& cod, const QString& documento) {
        confere_participante(m, cliente, cod, documento);
        const Pessoa* x = pessoa(m, cliente, cod);
        const QString c = cod_part(m, cliente, cod, p.codigo_cnpj);
        if (x && !c.isEmpty())
            partes.emplace(c, participante(*x, c));
    };
    for (const Nota& n : m.notas)
        if (!(n.cliente() && n.nfce()))
            parte(n.cliente(), n.codcli, nome_documento(n));
    for (const Compra& c : m.compras)
        parte(false, c.codfornecedor, nome_compra(c));

    std::map<QString, Item> itens;
    for (const Produto& x : catalogo)
        itens.emplace(x.nprod, item(x.nprod, x.descricao, x.unvenda, x.ncmsh, x.cest, x.icms, x.classe));
    for (const Nota& n : m.notas) {
        if (!n.de_terceiros() || n.nfce())
            continue;
        for (const livros::ItemNota& i : n.itens) {
            const Produto* x = produto(m, i.nprod);
            itens.emplace(i.nprod, item(i.nprod, i.descricao, i.un, i.ncm, i.cest, i.icms, x ? x->classe : QString()));
        }
    }
    for (const Compra& c : m.compras)
        for (const livros::ItemCompra& i : c.itens) {
            const Produto* x = produto(m, i.nprod);
            itens.emplace(i.nprod, x ? item(i.nprod, i.descricao, i.un, x->ncmsh, x->cest, x->icms, x->classe)
                                     : item(i.nprod, i.descricao, i.un, {}, {}, {}, {}));
        }

    std::set<QString> unidades;
    for (const auto& [k, i] : itens)
        unidades.insert(i.unid);
    for (const Produto& x : catalogo)
        unidades.insert(unidade(x.unvenda));
    // a code may come with another unit on another document: its C170 names that one
    for (const Nota& n : m.notas)
        if (n.de_terceiros() && !n.nfce())
            for (const livros::ItemNota& i : n.itens)
                unidades.insert(unidade(i.un));
    for (const Compra& c : m.compras)
        for (const livros::ItemCompra& i : c.itens)
            unidades.insert(unidade(i.un));

    for (auto& [k, x] : partes) {
        log.reg(u"0150"_s);
        a.participantes.push_back(std::move(x));
    }
    for (const QString& u : unidades) {
        log.reg(u"0190"_s);
        const auto it = descricoes.find(u);
        a.unidades.push_back({u, it != descricoes.end() && !it->second.isEmpty() ? it->second : u"Unidade "_s + u});
    }
    for (auto& [k, x] : itens) {
        log.reg(u"0200"_s);
        a.itens.push_back(std::move(x));
    }
}

void apura(Arquivo& a, const Movimento& m, const Acumulado& acc, const Parametros& p, const Log& log)
{
    const QDate vcto = p.agora.date();
    const QString mes = p.inicio.toString(u"MMyyyy"_s);
    log.bloco(u"E"_s);
    log.reg(u"E001"_s);
    log.reg(u"E100"_s);
    ApuracaoIcms& e = a.icms;
    e.vl_tot_debitos = acc.debitos;
    e.vl_tot_creditos = acc.creditos;
    const Decimal saldo = acc.debitos - acc.creditos;
    e.vl_sld_apurado = saldo > Decimal() ? saldo : Decimal();
    e.vl_icms_recolher = e.vl_sld_apurado - e.vl_tot_ded;
    // credits above debits are carried to the next period
    e.vl_sld_credor_transportar = saldo < Decimal() ? -saldo : Decimal();
    log.reg(u"E110"_s);
    e.obrigacoes = {{u"000"_s, e.vl_icms_recolher - e.deb_esp, vcto, u"123"_s, {}, {}, {}, {}, mes}};
    log.reg(u"E116"_s);

    auto uf_de = [&](const Nota& n) {
        const Pessoa* x = pessoa(m, n.cliente(), n.codcli);
        return x ? x->uf : QString();
    };
    auto enviada = [](const Nota& n) { return n.status == u"Enviada"_s; };
    auto uf_compra = [&](const Compra& c) {
        const Pessoa* x = pessoa(m, false, c.codfornecedor);
        return x ? x->uf : QString();
    };
    std::set<QString> ufs;
    for (const Nota& n : m.notas) {
        if (!enviada(n) || n.nfce())
            continue;
        bool st = false;
        for (const livros::ItemNota& i : n.itens)
            st = st || i.icmsst > Decimal();
        if (st && (n.cliente() || n.tipodesti == u"Forne."_s))
            ufs.insert(uf_de(n));
    }
    for (const Compra& c : m.compras) {
        bool casado = false;
        for (const livros::ItemCompra& i : c.itens)
            for (const livros::ItemEntrada& x : c.entrada)
                casado = casado || x.nprodforne == i.codforne;
        if (casado)
            ufs.insert(uf_compra(c));
    }
    ufs.erase(QString());
    for (const QString& uf : ufs) {
        Decimal devol, ressarc, retencao;
        for (const Nota& n : m.notas) {
            if (!enviada(n) || uf_de(n) != uf || !(n.cliente() || n.tipodesti == u"Forne."_s))
                continue;
            for (const livros::ItemNota& i : n.itens) {
                if (kDevolucoesSt.contains(i.cfop))
                    devol += i.vicmsst;
                if (kRessarcimentoSt.contains(i.cfop))
                    ressarc += i.vicmsst;
                if (i.cfop.startsWith(u'5') || i.cfop.startsWith(u'6'))
                    retencao += i.vicmsst;
            }
        }
        for (const Compra& c : m.compras) {
            if (uf_compra(c) != uf)
                continue;
            for (const livros::ItemCompra& i : c.itens)
                for (const livros::ItemEntrada& x : c.entrada) {
                    if (x.nprodforne != i.codforne)
                        continue;
                    if (kDevolucoesSt.contains(x.cfopent))
                        devol += x.vl_icms_st;
                    if (kRessarcimentoSt.contains(x.cfopent))
                        ressarc += x.vl_icms_st;
                }
        }
        ApuracaoSt s;
        s.uf = uf;
        s.vl_devol_st = devol;
        s.vl_ressarc_st = ressarc;
        s.vl_retencao_st = retencao;
        const Decimal saldoSt = (s.vl_retencao_st + s.vl_out_deb_st + s.vl_aj_debitos_st)
                                - (s.vl_sld_cred_ant_st + s.vl_devol_st + s.vl_ressarc_st + s.vl_out_cred_st
                                   + s.vl_aj_creditos_st);
        if (!saldoSt.negativo())
            s.vl_sld_dev_ant_st = saldoSt;
        else
            s.vl_sld_cred_st_transportar = -saldoSt;
        s.vl_icms_recol_st = s.vl_sld_dev_ant_st - s.vl_deducoes_st;
        log.reg(u"E200"_s);
        log.reg(u"E210"_s);
        if (!s.vl_sld_dev_ant_st.zero() || !s.vl_icms_recol_st.zero() || !s.vl_sld_cred_st_transportar.zero()) {
            s.obrigacoes = {{u"001"_s, s.vl_icms_recol_st, vcto, u"123"_s, {}, {}, {}, {}, mes}};
            log.reg(u"E250"_s);
        }
        a.st.push_back(std::move(s));
    }

    log.reg(u"E500"_s);
    std::map<std::pair<QString, QString>, ApuracaoIpiCfop> e510;
    Decimal debIpi, credIpi;
    for (const Nota& n : m.notas) {
        if (!enviada(n))
            continue;
        for (const livros::ItemNota& i : n.itens) {
            if (!i.cstipi_nulo) {
                ApuracaoIpiCfop& g = e510[{i.cstipi, i.cfop}];
                g.cfop = i.cfop;
                g.cst_ipi = i.cstipi;
                g.vl_cont_ipi += i.valortotal;
                g.vl_bc_ipi += i.bipi;
                g.vl_ipi += i.vipi;
            }
            if (i.cfop.startsWith(u'5') || i.cfop.startsWith(u'6'))
                debIpi += i.vipi;
            if (i.cfop.startsWith(u'1') || i.cfop.startsWith(u'2') || i.cfop.startsWith(u'3'))
                credIpi += i.vipi;
        }
    }
    for (const Compra& c : m.compras)
        for (const livros::ItemCompra& i : c.itens)
            for (const livros::ItemEntrada& x : c.entrada)
                if (x.nprodforne == i.codforne
                    && (x.cfopent.startsWith(u'1') || x.cfopent.startsWith(u'2') || x.cfopent.startsWith(u'3')))
                    credIpi += x.vl_ipi;
    for (auto& [k, g] : e510) {
        log.reg(u"E510"_s);
        a.ipi.cfops.push_back(std::move(g));
    }
    a.ipi.vl_deb_ipi = debIpi;
    a.ipi.vl_cred_ipi = credIpi;
    if ((debIpi - credIpi).negativo())
        a.ipi.vl_sc_ipi = credIpi - debIpi;
    else
        a.ipi.vl_sd_ipi = debIpi - credIpi;
    log.reg(u"E520"_s);
}

} // namespace

Arquivo monta(db::Database& db, const Parametros& p)
{
    const Log log(p);
    const int versao = codigo_versao(p.versao);
    if (!versao)
        throw Recusa(u"Versão do leiaute não suportada: %1."_s.arg(p.versao));
    // every block reads the database as it stood when the run began
    db::Transaction foto(db, db::Transaction::Leitura::Instantaneo);
    struct Fim
    {
        db::Transaction& t;
        ~Fim()
        {
            if (t.active())
                t.rollback();
        }
    } fim{foto};
    db::Query q(db, foto);
    const auto e = livros::le_emitente(q, p.idemitente);
    if (!e)
        throw Recusa(QString::fromUtf8(livros::kSemEmitente));
    if (const auto falta = livros::emitente_incompleto(*e, true))
        throw Recusa(*falta);
    if (const auto r = livros::ie_nao_cabe(e->ie, u"do emitente "_s + e->razao.trimmed()))
        throw Recusa(*r);

    Arquivo a;
    log.bloco(u"0"_s);
    log.reg(u"0000"_s);
    a.abertura = {versao, p.finalidade, p.inicio, p.fim, e->razao, livros::digitos(e->cnpj), QString(), e->uf,
                  livros::inscricao_estadual(e->ie),
                  e->im, QString(), e->codcidade, p.perfil, p.atividade};
    log.reg(u"0001"_s);
    log.reg(u"0005"_s);
    a.complemento = {e->fantasia, e->cep, e->endereco, e->numero, e->complemento, e->bairro,
                     livros::digitos(e->fone), QString(), QString()};
    log.reg(u"0100"_s);
    a.contador = {e->cont_nome, livros::digitos(e->cont_cpf), e->cont_crc, livros::digitos(e->cont_cnpj),
                  livros::digitos(e->cont_cep), e->cont_end, e->cont_num, e->cont_compl, e->cont_bairro,
                  e->cont_fone, e->cont_fax, e->cont_email, e->cont_codibge.trimmed()};
    // the snapshot keeps the catalogue as it was for blocks 0 and H alike
    const std::vector<Produto> catalogo =
        p.inventario ? livros::le_produtos(q, e->empresa, true) : std::vector<Produto>();
    const std::vector<Produto>* cat = p.inventario ? &catalogo : nullptr;
    // read once: the snapshot gives every later block the same movement
    const Movimento m = livros::le_movimento(q, *e, p.inicio, p.fim, cat);
    declara(a, m, catalogo, livros::le_unidades(q), p, log);
    if (p.apos_bloco0)
        p.apos_bloco0();

    log.bloco(u"C"_s);
    log.reg(u"C001"_s);
    Acumulado acc;
    a.documentos = documentos(m, p, acc, &log);
    log.bloco(u"D"_s);
    log.reg(u"D001"_s);
    apura(a, m, acc, p, log);
    log.bloco(u"G"_s);
    log.reg(u"G001"_s);
    log.bloco(u"H"_s);
    log.reg(u"H001"_s);
    if (p.inventario) {
        Inventario inv;
        inv.dt_inv = p.fim;
        log.reg(u"H005"_s);
        log.reg(u"H010"_s);
        for (const Produto& x : catalogo) {
            ItemInventario i;
            i.cod_item = x.nprod;
            i.unid = unidade(x.unvenda);
            i.qtd = x.qtdedisp;
            i.vl_unit = x.precocompra;
            i.vl_item = (x.precocompra * x.qtdedisp).arredondado(2);
            inv.vl_inv += i.vl_item;
            inv.itens.push_back(std::move(i));
        }
        a.inventario = std::move(inv);
    }
    log.bloco(u"1"_s);
    log.reg(u"1001"_s);
    if (versao >= 4)
        log.reg(u"1010"_s);
    return a;
}

std::optional<QString> gera(db::Database& db, const Parametros& p)
{
    if (const auto r = livros::confere(p.inicio, p.fim, p.pasta, p.idemitente))
        return r;
    // the monthly tax book: the validator takes one month per file
    if (p.inicio.year() != p.fim.year() || p.inicio.month() != p.fim.month())
        return u"O SPED Fiscal é mensal: informe um período dentro de um mesmo mês (de %1 a %2 são meses diferentes)."_s.arg(
            p.inicio.toString(u"dd/MM/yyyy"_s), p.fim.toString(u"dd/MM/yyyy"_s));
    try {
        const QStringList l = linhas(monta(db, p));
        return grava(QDir(p.pasta).filePath(u"Sped.txt"_s), l);
    } catch (const Recusa& r) {
        return r.mensagem;
    } catch (const db::Error& e) {
        return e.message();
    } catch (const std::overflow_error& e) {
        // a stored amount beyond any real one: said, nothing written
        return u"Não foi possível gerar o arquivo: %1"_s.arg(QString::fromUtf8(e.what()));
    }
}

} // namespace sped
