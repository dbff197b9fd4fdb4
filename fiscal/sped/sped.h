#pragma once

#include "platform/money/Decimal.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>
#include <vector>

// The SPED EFD ICMS/IPI file from typed records: lines "|REG|field|...|" in ISO-8859-1 with CR LF,
// the blocks in the layout's order with their opening and closing counts and block 9. The writer
// knows the fields of each layout version from "1.00" (code 001) to "1.10" (code 011); it reads
// no database.
namespace sped {

using money::Decimal;

// A value the layout cannot take (a negative stock): the run stops naming the record and field.
class Recusa : public std::runtime_error
{
public:
    explicit Recusa(const QString& m) : std::runtime_error(m.toStdString()), mensagem(m) {}
    QString mensagem;
};

// "1.00" .. "1.10" -> 1 .. 11; anything else -> 0.
int codigo_versao(const QString& versao);
QStringList versoes();

struct Abertura // 0000
{
    int versao = 11; // 1 .. 11, written as "001" .. "011"
    int finalidade = 0;
    QDate inicio, fim;
    QString nome, cnpj, cpf, uf, ie, im, suframa;
    QString cod_mun;
    QString perfil = QStringLiteral("A");
    int atividade = 0;
};

struct Complemento // 0005
{
    QString fantasia, cep, end, num, complemento, bairro, fone, fax, email;
};

struct Contador // 0100
{
    QString nome, cpf, crc, cnpj, cep, end, num, complemento, bairro, fone, fax, email;
    QString cod_mun;
};

struct Participante // 0150
{
    QString cod, nome, cod_pais, cnpj, cpf, ie, cod_mun, suframa, end, num, complemento, bairro;
};

struct Unidade // 0190
{
    QString unid, descr;
};

struct Item // 0200
{
    QString cod, descr, cod_barra, unid, tipo, ncm, cod_gen, cod_lst;
    std::optional<Decimal> aliq_icms;
    QString cest;
};

struct ItemDocumento // C170
{
    int num = 0;
    QString cod_item, descr;
    Decimal qtd;
    QString unid;
    Decimal vl_item, vl_desc;
    QString ind_mov = QStringLiteral("0");
    QString cst_icms, cfop;
    Decimal vl_bc_icms, aliq_icms, vl_icms, vl_bc_icms_st, aliq_st, vl_icms_st;
    QString ind_apur = QStringLiteral("0");
    QString cst_ipi, cod_enq;
    Decimal vl_bc_ipi, aliq_ipi, vl_ipi;
    QString cst_pis;
    Decimal vl_bc_pis, aliq_pis, quant_bc_pis, aliq_pis_r, vl_pis;
    QString cst_cofins;
    Decimal vl_bc_cofins, aliq_cofins, quant_bc_cofins, aliq_cofins_r, vl_cofins;
    QString cod_cta = QStringLiteral("000");
};

struct Analitico // C190
{
    QString cst_icms, cfop;
    Decimal aliq_icms, vl_opr, vl_bc_icms, vl_icms, vl_bc_icms_st, vl_icms_st, vl_red_bc, vl_ipi;
};

struct Documento // C100 with its C170 and C190
{
    int ind_oper = 1, ind_emit = 0;
    QString cod_part, cod_mod, cod_sit = QStringLiteral("00"), ser, num_doc, chv_nfe;
    // a cancelled document carries only its indicators, model, situation, series, number and key
    bool cancelado = false;
    QDate dt_doc, dt_e_s;
    int ind_pgto = 0;
    Decimal vl_doc, vl_desc, vl_abat_nt, vl_merc;
    int ind_frt = 9;
    Decimal vl_frt, vl_seg, vl_out_da, vl_bc_icms, vl_icms;
    // empty for an NFC-e
    std::optional<Decimal> vl_bc_icms_st, vl_icms_st, vl_ipi, vl_pis, vl_cofins, vl_pis_st, vl_cofins_st;
    std::vector<ItemDocumento> itens;
    std::vector<Analitico> analiticos;
};

struct Obrigacao // E116, E250
{
    QString cod_or;
    Decimal vl_or;
    QDate dt_vcto;
    QString cod_rec, num_proc, ind_proc, proc, txt_compl, mes_ref;
};

struct ApuracaoIcms // E110
{
    Decimal vl_tot_debitos, vl_aj_debitos, vl_tot_aj_debitos, vl_estornos_cred, vl_tot_creditos, vl_aj_creditos,
        vl_tot_aj_creditos, vl_estornos_deb, vl_sld_credor_ant, vl_sld_apurado, vl_tot_ded, vl_icms_recolher,
        vl_sld_credor_transportar, deb_esp;
    std::vector<Obrigacao> obrigacoes;
};

struct ApuracaoSt // E200, E210, E250
{
    QString uf;
    int ind_mov_st = 1;
    Decimal vl_sld_cred_ant_st, vl_devol_st, vl_ressarc_st, vl_out_cred_st, vl_aj_creditos_st, vl_retencao_st,
        vl_out_deb_st, vl_aj_debitos_st, vl_sld_dev_ant_st, vl_deducoes_st, vl_icms_recol_st,
        vl_sld_cred_st_transportar, deb_esp_st;
    std::vector<Obrigacao> obrigacoes;
};

struct ApuracaoIpiCfop // E510
{
    QString cfop, cst_ipi;
    Decimal vl_cont_ipi, vl_bc_ipi, vl_ipi;
};

struct ApuracaoIpi // E500, E510, E520
{
    int ind_apur = 0;
    std::vector<ApuracaoIpiCfop> cfops;
    Decimal vl_sd_ant_ipi, vl_deb_ipi, vl_cred_ipi, vl_od_ipi, vl_oc_ipi, vl_sc_ipi, vl_sd_ipi;
};

struct ItemInventario // H010
{
    QString cod_item, unid;
    Decimal qtd, vl_unit, vl_item;
    int ind_prop = 0;
    QString cod_part, txt_compl, cod_cta = QStringLiteral("1");
    Decimal vl_item_ir;
};

struct Inventario // H005 with its H010
{
    QDate dt_inv;
    Decimal vl_inv;
    QString mot_inv = QStringLiteral("01");
    std::vector<ItemInventario> itens;
};

struct Indicadores1010
{
    QString exp = QStringLiteral("N"), ccrf = QStringLiteral("N"), comb = QStringLiteral("N"),
            usina = QStringLiteral("N"), va = QStringLiteral("N"), ee = QStringLiteral("N"),
            cart = QStringLiteral("N"), form = QStringLiteral("N"), aer = QStringLiteral("N");
};

struct Arquivo
{
    Abertura abertura;
    Complemento complemento;
    Contador contador;
    std::vector<Participante> participantes;
    std::vector<Unidade> unidades;
    std::vector<Item> itens;
    std::vector<Documento> documentos;
    ApuracaoIcms icms;
    std::vector<ApuracaoSt> st;
    ApuracaoIpi ipi;
    std::optional<Inventario> inventario;
    Indicadores1010 indicadores;
};

// The file's lines without their line ends. Throws Recusa for a value the layout cannot take.
QStringList linhas(const Arquivo& a);
// The bytes of the file: ISO-8859-1, CR LF after every line.
QByteArray bytes(const QStringList& linhas);
// Writes under a temporary name renamed over `caminho` when whole; the error text, or nothing.
std::optional<QString> grava(const QString& caminho, const QStringList& linhas);

// Texts as the layout takes them: "|" dropped, line breaks turned into blanks, one character of
// ISO-8859-1 per character ("?" for one it lacks), blanks around removed. Each record's text
// fields are also cut to their sizes in the layout version.
QString limpa(const QString& t);
// A number with `casas` decimals, decimal comma, no thousands (halves away from zero).
QString numero(const Decimal& v, int casas);

} // namespace sped
