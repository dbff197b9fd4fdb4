#include "tests/fiscal/livros/mes_fiscal.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QDate>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace mes_fiscal {

void insere(db::Database& db, const char* tabela, std::initializer_list<std::pair<const char*, QVariant>> valores)
{
    QStringList colunas, marcas;
    QVariantHash v;
    for (const auto& [c, x] : valores) {
        colunas << QString::fromLatin1(c);
        marcas << u":"_s + QString::fromLatin1(c);
        v.insert(QString::fromLatin1(c), x);
    }
    db::execute(db, u"insert into %1 (%2) values (%3)"_s.arg(QString::fromLatin1(tabela), colunas.join(u", "_s),
                                                            marcas.join(u", "_s)),
                v);
}

namespace {

QDate dia(int d, int m = 11)
{
    return QDate(2026, m, d);
}

struct Nf
{
    int id;
    QString numero, modelo = u"55"_s, status = u"Enviada"_s, tipodesti = u"Cliente"_s, codcli, tiponf = u"1 - Saída"_s;
    int terceiros = 2, serie = 1, emitente = 1, transportadora = 0;
    QDate data;
    QString cfop, formapagto = u"1 - Pagamento à vista"_s, frete = u"9 - Sem frete"_s;
    double total = 0, prod = 0, vfrete = 0, bicms = 0, vicms = 0, bst = 0, vst = 0, vipi = 0;
};

void nota(db::Database& db, const Nf& n)
{
    insere(db, "notafiscal",
           {{"idnf", n.id}, {"empresa", 1}, {"idnfemitente", n.emitente}, {"numero", n.numero}, {"serie", n.serie},
            {"modelo", n.modelo}, {"status", n.status}, {"tipodesti", n.tipodesti}, {"codcli", n.codcli},
            {"tiponf", n.tiponf}, {"terceiros", n.terceiros}, {"dataemi", n.data}, {"datasai", n.data},
            {"cfop", n.cfop}, {"formapagto", n.formapagto}, {"transpfrete", n.frete},
            {"idtransportadora", n.transportadora},
            {"chave", u"3526 1111 2223 3300 0181 55%1 %2 10000 0%3"_s.arg(n.modelo, n.numero.rightJustified(9, u'0'))
                          .arg(n.id, 5, 10, QChar(u'0'))},
            {"totalnota", n.total}, {"totalprod", n.prod}, {"vfrete", n.vfrete}, {"vsegur", 0.0}, {"voutrasdisp", 0.0},
            {"vdesc", 0.0}, {"impbicms", n.bicms}, {"impvicms", n.vicms}, {"impbicmss", n.bst}, {"impvicmss", n.vst},
            {"vipi", n.vipi}, {"vpis", 0.0}, {"vcofins", 0.0}});
}

struct It
{
    QString nprod, descricao, un, ncm, cst, origem = u"0 - Nacional"_s, cfop;
    QVariant cstipi = u"50"_s;
    double qtde, unit, icms = 0, bicms = 0, vicms = 0, bst = 0, ist = 0, vst = 0, bipi = 0, ipi = 0, vipi = 0;
};

int g_item = 0;

void item(db::Database& db, int idnf, const It& i)
{
    insere(db, "nfprod",
           {{"idnfprod", ++g_item}, {"idnf", idnf}, {"empresa", 1}, {"nprod", i.nprod}, {"descricao", i.descricao},
            {"un", i.un}, {"ncm", i.ncm}, {"cst", i.cst}, {"origem", i.origem}, {"cfop", i.cfop}, {"cstipi", i.cstipi},
            {"piscst", u"01"_s}, {"cofcst", u"01"_s}, {"qtde", i.qtde}, {"valorprod", i.unit},
            {"valortotal", i.qtde * i.unit}, {"vdesc", 0.0}, {"icms", i.icms}, {"bicms", i.bicms}, {"vicms", i.vicms},
            {"bicmsst", i.bst}, {"icmsst", i.ist}, {"vicmsst", i.vst}, {"bipi", i.bipi}, {"ipi", i.ipi},
            {"vipi", i.vipi}, {"pisbase", 0.0}, {"pisaliq", 0.0}, {"pisvl", 0.0}, {"cofbase", 0.0},
            {"cofaliq", 0.0}, {"cofvl", 0.0}, {"iivalor", 0.0}, {"bcicmsred", 0.0}});
}

struct En
{
    QString ncompra, codigo, cst, cfop, cstipi = u"50"_s, cstpis = u"01"_s;
    double qtde, valor, aliq = 0, bc = 0, icms = 0, bcst = 0, aliqst = 0, st = 0, bcipi = 0, aliqipi = 0, ipi = 0;
};

int g_entrada = 0;

void entrada(db::Database& db, const En& e)
{
    insere(db, "notafiscalentprod",
           {{"idnotafiscalentprod", ++g_entrada}, {"empresa", 1}, {"ncompra", e.ncompra}, {"nprodforne", e.codigo},
            {"qtde", e.qtde}, {"vlitem", e.valor}, {"vl_desc", 0.0}, {"cst_icms", e.cst}, {"cfopent", e.cfop},
            {"vl_bc_icms", e.bc}, {"aliq_icms", e.aliq}, {"vl_icms", e.icms}, {"vl_bc_icms_st", e.bcst},
            {"aliq_st", e.aliqst}, {"vl_icms_st", e.st}, {"cst_ipi", e.cstipi}, {"vl_bc_ipi", e.bcipi},
            {"aliq_ipi", e.aliqipi}, {"vl_ipi", e.ipi}, {"cst_pis", e.cstpis}, {"vl_bc_pis", 0.0},
            {"aliq_pis_perc", 0.0}, {"quant_bc_pis", 0.0}, {"aliq_pis_r", 0.0}, {"vl_pis", 0.0},
            {"cst_cofins", e.cstpis}, {"vl_bc_cofins", 0.0}, {"aliq_cofins_perc", 0.0}, {"quant_bc_cofins", 0.0},
            {"aliq_cofins_r", 0.0}, {"vl_cofins", 0.0}});
}

int g_icompra = 0;

void icompra(db::Database& db, const QString& ncompra, const QString& nprod, const QString& descricao,
             const QString& codforne, const QString& un, double qtde, double total)
{
    insere(db, "icompra",
           {{"idicompra", ++g_icompra}, {"empresa", 1}, {"ncompra", ncompra}, {"nprod", nprod}, {"descricao", descricao},
            {"codforne", codforne}, {"un", un}, {"qtde", qtde}, {"valorprod", total / qtde}, {"valortotal", total}});
}

} // namespace

void monta(db::Database& db)
{
    g_item = g_entrada = g_icompra = 0;
    db::execute(db, u"update nfemitente set cnpj = '11.222.333/0001-81', ie = '110042490114', im = '12345', "
                    u"razao = 'OFICINA AÇÃO LTDA', nomefantasia = 'OFICINA AÇÃO', fone = '(11) 3333-4444', "
                    u"cep = 1310100, endereco = 'AV PAULISTA', numero = '1000', complemento = 'SALA 2', "
                    u"bairro = 'BELA VISTA', codcidade = 3550308, cidade = 'SAO PAULO', uf = 'SP', "
                    u"cont_nome = 'MARIA CONTADORA', cont_cpf = '123.456.789-09', cont_crc = 'SP123456', "
                    u"cont_cep = '01001000', cont_end = 'RUA DIREITA', cont_num = '10', cont_bairro = 'SE', "
                    u"cont_fone = '1130000000', cont_email = 'maria@contab.com.br', cont_codibge = '3550308' "
                    u"where idnfemitente = 1"_s);
    insere(db, "nfemitente", {{"idnfemitente", 2}, {"empresa", 1}, {"razao", u"OUTRO PERFIL"_s}, {"uf", u"SP"_s}});

    struct Pessoa
    {
        int id;
        const char *cod, *razao, *cnpj, *cidade, *uf, *ie, *pais;
    };
    for (const Pessoa& c : {Pessoa{1, "0012", "JOAO DA SILVA", "123.456.789-09", "3550308", "SP", "", "1058"},
                            Pessoa{2, "0013", "CARIOCA COMERCIO LTDA", "11.444.777/0001-61", "3304557", "RJ", "86123456", "1058"},
                            Pessoa{3, "0014", "ACME INC", "", "", "EX", "", "2496"},
                            Pessoa{4, "0015", "MINAS DISTRIBUIDORA", "22.333.444/0001-81", "3106200", "MG", "0012345670012", "1058"},
                            Pessoa{5, "0016", "CONSUMIDOR", "", "3550308", "SP", "", "1058"}})
        insere(db, "clientes",
               {{"idcliente", c.id}, {"empresa", 1}, {"cod", QString::fromUtf8(c.cod)}, {"razao", QString::fromUtf8(c.razao)},
                {"cnpjcpf", QString::fromUtf8(c.cnpj)}, {"idcidade", *c.cidade ? QVariant(QString::fromUtf8(c.cidade).toInt()) : QVariant()}, {"uf", QString::fromUtf8(c.uf)},
                {"ie", QString::fromUtf8(c.ie)}, {"paiscod", QString::fromUtf8(c.pais)}, {"endereco", u"RUA A"_s},
                {"numero", u"1"_s}, {"bairro", u"CENTRO"_s}});
    for (const Pessoa& f : {Pessoa{1, "0012", "PARAFUSOS BRASIL SA", "33.444.555/0001-81", "3550308", "SP", "111222333444", "1058"},
                            Pessoa{2, "0020", "FERRAGENS PARANA LTDA", "44.555.666/0001-81", "4106902", "PR", "", "1058"}})
        insere(db, "fornecedores",
               {{"idfornecedor", f.id}, {"empresa", 1}, {"cod", QString::fromUtf8(f.cod)}, {"razao", QString::fromUtf8(f.razao)},
                {"cnpjcpf", QString::fromUtf8(f.cnpj)}, {"idcidade", *f.cidade ? QVariant(QString::fromUtf8(f.cidade).toInt()) : QVariant()}, {"uf", QString::fromUtf8(f.uf)},
                {"ie", QString::fromUtf8(f.ie)}, {"paiscod", QString::fromUtf8(f.pais)}, {"endereco", u"ROD B"_s},
                {"numero", u"2"_s}, {"bairro", u"DISTRITO"_s}});

    struct Prod
    {
        int id;
        const char *nprod, *descricao, *un, *uncompra, *classe;
        QVariant ncm;
        const char *cest, *origem;
        double icms, ipi, qtde, preco;
    };
    for (const Prod& p : {Prod{1, "P001", "PARAFUSO SEXTAVADO", "PC", "CX", "Mercadoria para Revenda", u"7318.15.00"_s, "01.001.00", "0", 18, 5, 100, 0.35},
                          Prod{2, "P002", "PORCA", "", "", "Produto Acabado", u"73181600"_s, "", "1", 12, 0, 50.5, 0.1234},
                          Prod{3, "P003", "ARRUELA", "KG", "KG", "", u""_s, "", "0", 18, 0, 3, 10},
                          Prod{4, "P004", "CHAVE", "UN", "", "Matéria-Prima", QVariant(), "", "0", 18, 0, 2, 7}})
        insere(db, "produtos",
               {{"idproduto", p.id}, {"empresa", 1}, {"nprod", QString::fromUtf8(p.nprod)},
                {"descricao", QString::fromUtf8(p.descricao)}, {"unvenda", QString::fromUtf8(p.un)},
                {"uncompra", QString::fromUtf8(p.uncompra)}, {"classe", QString::fromUtf8(p.classe)}, {"ncmsh", p.ncm},
                {"cest", QString::fromUtf8(p.cest)}, {"origem", QString::fromUtf8(p.origem)}, {"icms", p.icms},
                {"ipi", p.ipi}, {"qtdedisp", p.qtde}, {"precocompra", p.preco}});
    insere(db, "grupofin", {{"idgrupo", 9001}, {"empresa", 1}, {"tipo", u"UNID"_s}, {"descricao", u"PC"_s}, {"tipo2", u"PECA"_s}});
    insere(db, "grupofin", {{"idgrupo", 9002}, {"empresa", 2}, {"tipo", u"UNID"_s}, {"descricao", u"KG"_s}, {"tipo2", u"QUILOGRAMA"_s}});
    insere(db, "grupofin", {{"idgrupo", 9003}, {"empresa", 1}, {"tipo", u"UNID"_s}, {"descricao", u"KG"_s}, {"tipo2", u"QUILO"_s}});
    insere(db, "transportador", {{"idtransportador", 1}, {"empresa", 1}, {"razaosocial", u"RAPIDO TRANSPORTES LTDA"_s},
                                 {"cnpj", u"55.666.777/0001-81"_s}, {"ie", u"987654"_s}});
    insere(db, "transportador", {{"idtransportador", 2}, {"empresa", 1}, {"cnpj", u""_s}});

    // own sale at two rates with freight and IPI, carried by carrier 1
    Nf n{10, u"000101"_s};
    n.codcli = u"0012"_s, n.data = dia(5), n.cfop = u"5102"_s, n.frete = u"0 - Por conta do emitente"_s;
    n.transportadora = 1, n.total = 66.25, n.prod = 55, n.vfrete = 10, n.bicms = 55, n.vicms = 8.10, n.vipi = 1.25;
    nota(db, n);
    item(db, 10, {u"P001"_s, u"PARAFUSO SEXTAVADO"_s, u"PC"_s, u"73181500"_s, u"00"_s, u"0 - Nacional"_s, u"5102"_s,
                  u"50"_s, 10, 2.5, 18, 25, 4.5, 0, 0, 0, 25, 5, 1.25});
    item(db, 10, {u"P002"_s, u"PORCA"_s, u""_s, u"73181600"_s, u"00"_s, u"1 - Estrangeira"_s, u"5102"_s, u"53"_s, 3, 10,
                  12, 30, 3.6});
    // ST sales to RJ (carrier without CNPJ) and MG (no IPI situation)
    n = Nf{11, u"000102"_s};
    n.codcli = u"0013"_s, n.data = dia(10), n.cfop = u"6403"_s, n.transportadora = 2, n.total = 231, n.prod = 200;
    n.bicms = 200, n.vicms = 24, n.bst = 250, n.vst = 21, n.vipi = 10;
    nota(db, n);
    item(db, 11, {u"P001"_s, u"PARAFUSO SEXTAVADO"_s, u"PC"_s, u"73181500"_s, u"10"_s, u"0"_s, u"6403"_s, u"50"_s, 100, 2,
                  12, 200, 24, 250, 18, 21, 200, 5, 10});
    n = Nf{12, u"000103"_s};
    n.codcli = u"0015"_s, n.data = dia(11), n.cfop = u"6403"_s, n.total = 111.40, n.prod = 100;
    n.bicms = 100, n.vicms = 12, n.bst = 130, n.vst = 11.40;
    nota(db, n);
    item(db, 12, {u"P002"_s, u"PORCA"_s, u"UN"_s, u"73181600"_s, u"10"_s, u"0"_s, u"6403"_s, QVariant(), 5, 20, 12, 100,
                  12, 130, 18, 11.40});
    // NFC-e of a consumer: a Simples Nacional CSOSN as stored
    n = Nf{13, u"000050"_s, u"65"_s};
    n.codcli = u"0016"_s, n.data = dia(12), n.cfop = u"5102"_s, n.total = 3, n.prod = 3;
    nota(db, n);
    item(db, 13, {u"P001"_s, u"PARAFUSO SEXTAVADO"_s, u"PC"_s, u"73181500"_s, u"102"_s, u"0"_s, u"5102"_s, u"99"_s, 1, 3});
    // cancelled
    n = Nf{14, u"000104"_s, u"55"_s, u"Cancelada"_s};
    n.codcli = u"0012"_s, n.data = dia(13), n.cfop = u"5102"_s, n.total = 2.5, n.prod = 2.5;
    nota(db, n);
    item(db, 14, {u"P001"_s, u"PARAFUSO SEXTAVADO"_s, u"PC"_s, u"73181500"_s, u"00"_s, u"0"_s, u"5102"_s, u"50"_s, 1, 2.5});
    // export to the client abroad, on term
    n = Nf{15, u"000105"_s};
    n.codcli = u"0014"_s, n.data = dia(14), n.cfop = u"7102"_s, n.total = 30, n.prod = 30;
    n.formapagto = u"2 - Pagamento à prazo"_s;
    nota(db, n);
    item(db, 15, {u"P003"_s, u"ARRUELA"_s, u"KG"_s, u""_s, u"41"_s, u"0"_s, u"7102"_s, u"50"_s, 2, 15});
    // the supplier 0012's invoice entered as an entry (third party)
    n = Nf{16, u"004568"_s};
    n.tipodesti = u"Forne."_s, n.codcli = u"0012"_s, n.tiponf = u"0 - Entrada"_s, n.terceiros = 1, n.serie = 3;
    n.data = dia(8), n.cfop = u"1102"_s, n.total = 20, n.prod = 20, n.bicms = 20, n.vicms = 3.6;
    nota(db, n);
    item(db, 16, {u"P002"_s, u"PORCA"_s, u"UN"_s, u"73181600"_s, u"00"_s, u"0"_s, u"1102"_s, u"49"_s, 20, 1, 18, 20, 3.6});
    // an ST return from RJ, issued by us as an entry
    n = Nf{19, u"000106"_s};
    n.codcli = u"0013"_s, n.tiponf = u"0 - Entrada"_s, n.data = dia(20), n.cfop = u"2411"_s, n.total = 240, n.prod = 200;
    n.bicms = 200, n.vicms = 24, n.bst = 250, n.vst = 30, n.vipi = 10;
    nota(db, n);
    item(db, 19, {u"P001"_s, u"PARAFUSO SEXTAVADO"_s, u"PC"_s, u"73181500"_s, u"10"_s, u"0"_s, u"2411"_s, u"00"_s, 10,
                  20, 12, 200, 24, 250, 18, 30, 200, 5, 10});
    // out of the file: another profile, a draft, October
    n = Nf{17, u"000001"_s};
    n.emitente = 2, n.codcli = u"0013"_s, n.data = dia(5), n.cfop = u"5102"_s, n.total = 1;
    nota(db, n);
    n = Nf{18, u"000107"_s, u"55"_s, u"Em Digitação"_s};
    n.codcli = u"0013"_s, n.data = dia(21), n.cfop = u"5102"_s, n.total = 1;
    nota(db, n);
    n = Nf{20, u"000100"_s};
    n.codcli = u"0013"_s, n.data = dia(31, 10), n.cfop = u"5102"_s, n.total = 1;
    nota(db, n);

    // purchase from PR: two items matched, freight, IPI 99 and PIS 49 mapped for the entry
    insere(db, "compras",
           {{"idcompra", 1}, {"empresa", 1}, {"ncompra", u"000001"_s}, {"idfornecedor", 2}, {"codfornecedor", u"0020"_s},
            {"nfentrada", u"000000789"_s}, {"nfmodelo", u"55"_s}, {"nfserie", u"1"_s},
            {"nfchave", u"41261144555666000181550010000007891000007890"_s}, {"nfdata", dia(3)}, {"vlprod", 100.0},
            {"vlfrete", 5.0}, {"vlseguro", 0.0}, {"vloutro", 0.0}, {"desconto", 0.0}, {"icmsst", 0.0}, {"ipi", 2.5},
            {"vltotal", 107.5}, {"freteporconta", u"Destinatário"_s}});
    insere(db, "notafiscalent",
           {{"idnotafiscalent", 1}, {"empresa", 1}, {"ncompra", u"000001"_s}, {"datasaida", dia(2)},
            {"formapagto", u"2 - Pagamento à prazo"_s}, {"baseicms", 100.0}, {"icms", 12.0}, {"basest", 0.0},
            {"pis", 0.0}, {"cofins", 0.0}});
    icompra(db, u"000001"_s, u"P001"_s, u"PARAFUSO SEXTAVADO"_s, u"F-PAR"_s, u"PC"_s, 100, 50);
    icompra(db, u"000001"_s, u"P002"_s, u"PORCA"_s, u"F-POR"_s, u""_s, 10, 50);
    entrada(db, {u"000001"_s, u"F-PAR"_s, u"00"_s, u"2102"_s, u"50"_s, u"49"_s, 100, 50, 12, 50, 6, 0, 0, 0, 50, 5, 2.5});
    entrada(db, {u"000001"_s, u"F-POR"_s, u"00"_s, u"2102"_s, u"99"_s, u"01"_s, 10, 50, 12, 50, 6});
    // purchase from 0012 (SP) with ST: the supplier billed another value; an item it did not bill
    insere(db, "compras",
           {{"idcompra", 2}, {"empresa", 1}, {"ncompra", u"000002"_s}, {"idfornecedor", 1}, {"codfornecedor", u"0012"_s},
            {"nfentrada", QString::fromLatin1(kCompraIncompleta)}, {"nfmodelo", u"55"_s}, {"nfserie", u"2"_s},
            {"nfchave", u""_s}, {"nfdata", dia(15)}, {"vlprod", 38.0}, {"vlfrete", 0.0}, {"vlseguro", 0.0},
            {"vloutro", 0.0}, {"desconto", 0.0}, {"icmsst", 1.8}, {"ipi", 0.0}, {"vltotal", 39.8},
            {"freteporconta", u"Emitente"_s}});
    insere(db, "notafiscalent",
           {{"idnotafiscalent", 2}, {"empresa", 1}, {"ncompra", u"000002"_s}, {"datasaida", dia(15)},
            {"formapagto", u"1 - Pagamento à vista"_s}, {"baseicms", 40.0}, {"icms", 7.2}, {"basest", 50.0},
            {"pis", 0.0}, {"cofins", 0.0}});
    icompra(db, u"000002"_s, u"P001"_s, u"PARAFUSO SEXTAVADO"_s, u"A1"_s, u"PC"_s, 50, 40);
    icompra(db, u"000002"_s, u"P004"_s, u"CHAVE"_s, u"A9"_s, u"UN"_s, 1, 7);
    entrada(db, {u"000002"_s, u"A1"_s, u"10"_s, u"1403"_s, u"50"_s, u"01"_s, 50, 38, 18, 40, 7.2, 50, 18, 1.8});
    // a purchase without its entry row: Sintegra's record 50 only
    insere(db, "compras",
           {{"idcompra", 3}, {"empresa", 1}, {"ncompra", u"000003"_s}, {"idfornecedor", 2}, {"codfornecedor", u"0020"_s},
            {"nfentrada", u"999"_s}, {"nfmodelo", u"55"_s}, {"nfserie", u"1"_s}, {"nfdata", dia(25)}, {"vltotal", 20.0}});
    icompra(db, u"000003"_s, u"P003"_s, u"ARRUELA"_s, u"Z1"_s, u"KG"_s, 2, 20);
    entrada(db, {u"000003"_s, u"Z1"_s, u"00"_s, u"2102"_s, u"50"_s, u"01"_s, 2, 20, 12, 20, 2.4});
    // a purchase without invoice number stays out
    insere(db, "compras",
           {{"idcompra", 4}, {"empresa", 1}, {"ncompra", u"000004"_s}, {"codfornecedor", u"0020"_s},
            {"nfentrada", u""_s}, {"nfdata", dia(26)}, {"vltotal", 1.0}});
    db.transaction().commitRetaining();
}

} // namespace mes_fiscal
